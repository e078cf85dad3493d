#include "RepairQuestion.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QObject>

namespace quaverly {

void AskToRepair(QWidget* parent, const QString& question, const std::function<void()>& yes) {
    auto* box = new QMessageBox(QMessageBox::Question, QObject::tr("Repair"), question,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setObjectName(QStringLiteral("repairQuestion"));
    box->setTextFormat(Qt::PlainText); // a name is never read as markup
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setFont(parent->font());
    box->setDefaultButton(QMessageBox::No); // a file is rewritten only on a deliberate Yes
    QObject::connect(box, &QMessageBox::buttonClicked, box, [box, yes](QAbstractButton* button) {
        if (box->standardButton(button) == QMessageBox::Yes) {
            yes();
        }
    });
    box->open();
}

} // namespace quaverly
