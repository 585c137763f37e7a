#include "TIndexForm.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kv::app {

TIndexForm::TIndexForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("IndexForm"));
    setWindowTitle(QStringLiteral("Реиндексирование файла"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 16);
    Label1 = new QLabel(QStringLiteral("Реиндексация файла..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LabelFile = new QLabel(this);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    QFont bold = LabelFile->font();
    bold.setBold(true);
    LabelFile->setFont(bold);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setMinimumWidth(320);
    layout->addWidget(Label1);
    layout->addWidget(LabelFile);
    layout->addSpacing(6);
    layout->addWidget(Gauge1);
}

void TIndexForm::start(const QString &table, const QString &caption, int maximum)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Реиндексирование файла") : caption);
    LabelFile->setText(table.toUpper() + QStringLiteral(".DBF"));
    Gauge1->setRange(0, std::max(1, maximum));
    Gauge1->setValue(0);
    adjustSize();
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TIndexForm::progress(int v)
{
    Gauge1->setValue(std::min(v, Gauge1->maximum()));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TIndexForm::finish()
{
    hide();
}

QString TIndexForm::tableText() const
{
    return LabelFile->text();
}
int TIndexForm::value() const
{
    return Gauge1->value();
}
int TIndexForm::maximum() const
{
    return Gauge1->maximum();
}

} // namespace kv::app
