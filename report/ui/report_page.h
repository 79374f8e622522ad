#pragma once
// What the printable pages of the report previews share: white paper under black text, and
// the shown graphs as the JPEG pictures of the Word documents.
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "platform/qt/graph.h"

namespace report::ui {

// The pages' width: an A4 page at 96 dpi.
inline constexpr int kPaperWidth = 794;

// White paper with black text, whatever the window around the page; kPaperWidth wide.
void makePaper(QWidget* page);

// A printable page: paper (makePaper) as high as its contents at the paper's width, texts
// that wrap included.
class PaperPage : public QWidget {
  public:
    explicit PaperPage(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// The first `shown` graphs with their labels as JPEG pictures (quality 80), top to bottom.
std::vector<std::string> jpegPictures(const std::array<graph::Graph*, 4>& graphs, int shown);

}  // namespace report::ui
