#include "FileListBox.h"

#include "FolderListing.h"
#include "ShownText.h"

#include <QSignalBlocker>

namespace quaverly {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            emit Click();
        }
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (row(item) == rowBeforePress_) {
            emit Click(); // a change of row has raised it already
        }
    });
}

bool FileListBox::setPath(const std::string& path) {
    const std::string previous = path_;
    path_ = path;
    if (!relist()) {
        path_ = previous;
        return false;
    }
    return true;
}

void FileListBox::setPattern(const std::string& pattern) {
    pattern_ = pattern;
    if (!path_.empty()) {
        relist();
    }
}

std::string FileListBox::List(int index) const {
    if (index < 0 || index >= ListCount()) {
        return {};
    }
    return names_[static_cast<std::size_t>(index)];
}

void FileListBox::selectEntry(int index) {
    if (index < 0 || index >= ListCount()) {
        return;
    }
    scrollToItem(item(index));
    if (index == currentRow()) {
        emit Click();
    } else {
        setCurrentRow(index); // the change of row raises Click
    }
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
    rowBeforePress_ = currentRow();
    QListWidget::mousePressEvent(event);
}

bool FileListBox::relist() {
    auto names = ListMatchingFiles(path_, pattern_);
    if (!names) {
        return false;
    }
    names_ = std::move(*names);
    const QSignalBlocker quiet(this); // a new listing selects nothing and raises no Click
    clear();
    for (const std::string& name : names_) {
        addItem(ShownText(name));
    }
    // Through the view, so that it knows nothing is current on purpose: otherwise the list
    // would make its first entry current when the keyboard focus arrives, raising a Click.
    setCurrentIndex(QModelIndex());
    rowBeforePress_ = -1;
    return true;
}

} // namespace quaverly
