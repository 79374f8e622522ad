#pragma once
// Small pieces Corvane's windows build their panels from: UTF-8 texts as QStrings, the
// popup panel, its OK and cancel buttons, and the pictures of the working folder.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPushButton>
#include <QString>
#include <string_view>

#include "corvane/ui/folders.h"

namespace corvane::ui {

// A UTF-8 text as a QString.
inline QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A popup panel of `parent` with its object name and title, deleted once it is closed.
inline QDialog* popupPanel(QWidget* parent, const QString& name, const QString& title) {
    auto* panel = new QDialog(parent);
    panel->setObjectName(name);
    panel->setWindowTitle(title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    return panel;
}

// A panel's OK ("确定", object name "okButton") and cancel ("取消", "cancelButton") buttons;
// the caller connects them and places the box.
struct OkCancel {
    QDialogButtonBox* box = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
inline OkCancel okCancelButtons(QWidget* panel) {
    OkCancel b;
    b.box = new QDialogButtonBox(panel);
    b.ok = b.box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    b.cancel = b.box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    b.ok->setObjectName(QStringLiteral("okButton"));
    b.cancel->setObjectName(QStringLiteral("cancelButton"));
    return b;
}

// A button picture of the working folder (UTF-8 file name); no picture when the file is not
// there. The name is given relative, so the system finds it in the current folder whatever
// bytes that folder's own name holds.
inline QIcon workingFolderPicture(std::string_view name) {
    const QString path = qs(name);
    return QFileInfo(path).isFile() ? QIcon(path) : QIcon();
}

}  // namespace corvane::ui
