#pragma once
// Prompts shown as Qt message boxes and file dialogs.
#include <QPointer>
#include <QWidget>

#include "platform/prompt/prompt.h"

namespace prompt {

class QtPrompt : public Prompt {
  public:
    // Dialogs are parented to `parent` when it is given.
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const std::string& title, const std::string& text) override;
    bool confirm(const std::string& title, const std::string& text) override;
    bool confirmDefaultNo(const std::string& title, const std::string& text) override;
    FileChoice chooseFile(const FileRequest& request) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace prompt
