#pragma once

#include "ExactRuns.h"
#include "Formatting.h"
#include "LinesBox.h"

#include <atomic>
#include <memory>
#include <string>

class QPushButton;

namespace quaverly {

// The exact analysis of one file: its lines and problems, and Repair... where a repair can mend
// one of them. The repair asks first, runs on a worker thread and then shows the file's new
// analysis. It does not wait: the window stays in use.
class ExactFileBox : public LinesBox {
    Q_OBJECT
public:
    // `path` is the file's native path, `name` its shown name.
    ExactFileBox(const QString& name, const std::string& path, ExactFinding finding,
                 const Separators& separators, QWidget* parent);
    // A repair under way is written to its end; the analysis after it stops.
    ~ExactFileBox() override;

signals:
    // The file was rewritten.
    void repaired();

private:
    void askToRepair();
    void repair();
    void showFinding(const ExactFinding& finding, const QString& before);

    QString name_;
    std::string path_;
    ExactFinding finding_;
    Separators separators_;
    QPushButton* repairButton_ = nullptr;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace quaverly
