/*
 * Shows the pages of a PrintJob in a QPrintPreviewWidget placed inside the form's page area, with
 * a zoom box, plus/minus buttons, two fit modes and first/previous/next/last buttons. The preview
 * widget asks for its pages through paintRequested, which draws them from the job the form holds
 * shared. Execute must follow construction: it stores the document window, registers the tab,
 * renders, and applies the zoom and page 1. The zoom lives in zoom_ as an integer percent within
 * kZoomMin..kZoomMax, and the zoom box text is always rewritten from it with the box's signals
 * blocked.
 */
#include "TPreviewForm.h"

#include "PrintJob.h"
#include "TPrintForm.h"
#include "ui_TPreviewForm.h"
#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QShortcut>
#include <QTextFrame>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace kv::reports {

namespace {

// The zoom of QPrintPreviewWidget is relative to the paper's size on screen.
double factorOf(int percent)
{
    // Example: 150 gives 1.5.
    return percent / 100.0;
}

// Typing in the zoom box: applied on Enter and on leaving it.
class ZoomFocusFilter : public QObject {
public:
    ZoomFocusFilter(QObject *parent, std::function<void()> apply)
        : QObject(parent)
        , apply_(std::move(apply))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning false lets the focus event still reach the combo box.
        if (event->type() == QEvent::FocusOut)
            apply_();
        return false;
    }

private:
    std::function<void()> apply_;
};

// The page view scrolls 20 pixels a wheel step.
class WheelStepFilter : public QObject {
public:
    WheelStepFilter(QObject *parent, QGraphicsView *view)
        : QObject(parent)
        , view_(view)
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !view_)
            return false;
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Ctrl+wheel is not handled here and passes on to the view.
        if (wheel->modifiers() & Qt::ControlModifier)
            return false;
        QScrollBar *bar = view_->verticalScrollBar();
        // One wheel notch is 120 units of angleDelta, and each whole notch scrolls 20 pixels.
        // Integer division makes deltas under 120 scroll nothing. A positive delta lowers the
        // value, which scrolls up. Returning true keeps the view's own scrolling from adding to
        // this.
        bar->setValue(bar->value() - wheel->angleDelta().y() / 120 * 20);
        return true;
    }

private:
    QGraphicsView *view_;
};

// The pages as printed, with the margins drawn as dotted lines: the
// preview shows where the text area ends.
void paintPages(const PagedDocument &pages, QPrinter *printer)
{
    const QSizeF page = pages.pageSize();
    // With an empty or invalid page size nothing is painted, so the preview shows no pages.
    if (!page.isValid() || page.width() <= 0 || page.height() <= 0)
        return;
    QPainter p(printer);
    pages.scaleTo(p, *printer);
    for (int i = 0; i < pages.pageCount(); ++i) {
        // Every page after the first starts with newPage, so N pages give N printer pages.
        if (i > 0)
            printer->newPage();
        p.save();
        // The clip keeps the page's content inside the page rectangle. restore() lifts it again
        // before the margin frame is drawn.
        p.setClipRect(QRectF(QPointF(0, 0), page));
        pages.drawPage(p, i);
        p.restore();
        // A pen of width 0 is cosmetic: it is one device pixel wide at any zoom.
        p.setPen(QPen(QColor(160, 160, 160), 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(pages.textArea());
    }
}

} // namespace

TPreviewForm::TPreviewForm(std::shared_ptr<PrintJob> job, const PrintFormCallbacks &callbacks, QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::PreviewForm>())
    , job_(std::move(job))
    , cb_(callbacks.withDefaults())
{
    ui_->setupUi(this);
    // Closing deletes the form, and with it the form's share of the job.
    setAttribute(Qt::WA_DeleteOnClose);
    view_ = new QPrintPreviewWidget(&job_->printer, ui_->PageArea);
    view_->setObjectName(QStringLiteral("PageView"));
    auto *layout = new QVBoxLayout(ui_->PageArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // The connection holds only a weak pointer, so it does not keep the job alive. Once the job is
    // gone, paint requests draw nothing.
    std::weak_ptr<PrintJob> weak = job_;
    connect(view_, &QPrintPreviewWidget::paintRequested, this, [weak](QPrinter *printer) {
        if (auto job = weak.lock())
            paintPages(*job->pages, printer);
    });
    // The preview's inner QGraphicsView is found by type. Without one, the wheel keeps its default
    // scrolling.
    if (auto *graphics = view_->findChild<QGraphicsView *>())
        graphics->viewport()->installEventFilter(new WheelStepFilter(this, graphics));
    connect(view_, &QPrintPreviewWidget::previewChanged, this, &TPreviewForm::updatePaging);

    connect(ui_->RzBitBtnPrint, &QPushButton::clicked, this, &TPreviewForm::printDocument);
    connect(ui_->RzBitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->cmb, &QComboBox::textActivated, this, &TPreviewForm::applyZoomText);
    // Enter applies the typed text. textActivated covers picking an entry from the list.
    connect(ui_->cmb->lineEdit(), &QLineEdit::returnPressed, this, [this] { applyZoomText(ui_->cmb->currentText()); });
    // Leaving the box applies the text only when it differs from the current zoom. An untouched
    // box is then neither reapplied nor answered with the range error.
    ui_->cmb->installEventFilter(new ZoomFocusFilter(this, [this] {
        if (ui_->cmb->currentText() != zoomText())
            applyZoomText(ui_->cmb->currentText());
    }));
    // The step is clamped. From 498, plus gives 500; from 12, minus gives 10.
    connect(ui_->SbPlus, &QToolButton::clicked, this, [this] { setZoom(std::min(kZoomMax, zoom_ + kZoomStep)); });
    connect(ui_->SbMinus, &QToolButton::clicked, this, [this] { setZoom(std::max(kZoomMin, zoom_ - kZoomStep)); });
    connect(
        ui_->btnFitWidth, &QToolButton::clicked, this, [this] { applyZoomText(QStringLiteral("На ширину страницы")); });
    connect(ui_->btnFullPage, &QToolButton::clicked, this, [this] { applyZoomText(QStringLiteral("Во весь экран")); });
    connect(ui_->SbTop, &QToolButton::clicked, this, [this] { goToPage(1); });
    // goToPage clamps, so "previous" on page 1 stays on page 1.
    connect(ui_->SbLeft, &QToolButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(ui_->SbRigth, &QToolButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(ui_->SbBottom, &QToolButton::clicked, this, [this] { goToPage(pageCount()); });
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::Execute(TPrintForm *documentWindow)
{
    documentWindow_ = documentWindow;
    cb_.registerTab(this);
    // Rendering first makes the page count known. goToPage does nothing while the count is zero.
    view_->updatePreview();
    setZoom(zoom_);
    goToPage(1);
    show();
    // The first page is shown from its top, not centred on its middle; once
    // more when the view has its final size.
    showTopOfFirstPage();
    // A zero-delay timer runs after pending layout is processed, when the view has its final size.
    QTimer::singleShot(0, this, &TPreviewForm::showTopOfFirstPage);
}

void TPreviewForm::showTopOfFirstPage()
{
    if (auto *graphics = view_->findChild<QGraphicsView *>()) {
        graphics->verticalScrollBar()->setValue(graphics->verticalScrollBar()->minimum());
        graphics->horizontalScrollBar()->setValue(graphics->horizontalScrollBar()->minimum());
    }
}

int TPreviewForm::currentPage() const
{
    return view_->currentPage();
}
int TPreviewForm::pageCount() const
{
    return view_->pageCount();
}
QString TPreviewForm::zoomText() const
{
    return QString::number(zoom_) + QLatin1Char('%');
}
QString TPreviewForm::pageLabel() const
{
    return ui_->Label1->text();
}

void TPreviewForm::applyZoomText(const QString &raw)
{
    const QString text = raw.trimmed();
    // These two captions are the fit modes the fit buttons also send. Any other text is read as a
    // percentage.
    const bool fitWidth = text == QStringLiteral("На ширину страницы");
    if (fitWidth || text == QStringLiteral("Во весь экран")) {
        if (fitWidth)
            view_->fitToWidth();
        else
            view_->fitInView();
        // The box shows the zoom the fit gave, as for every other change.
        zoom_ = std::clamp(int(std::lround(view_->zoomFactor() * 100)), kZoomMin, kZoomMax);
        // Blocking signals keeps setEditText from feeding back into the box's handlers.
        const QSignalBlocker block(ui_->cmb);
        ui_->cmb->setEditText(zoomText());
        return;
    }
    QString number = text;
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    bool ok = false;
    // "150 %" loses the '%' and the blank and gives 150. Text that is not a number gives 0, which
    // falls outside the range, shows the message and restores the box to the unchanged zoom.
    int value = number.trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    if (value < kZoomMin || value > kZoomMax) {
        cb_.message(this, QStringLiteral("Масштаб"), QStringLiteral("Пожалуйста введите число от 10 до 500"),
            QMessageBox::Critical);
        const QSignalBlocker block(ui_->cmb);
        ui_->cmb->setEditText(zoomText());
        return;
    }
    setZoom(value);
}

void TPreviewForm::setZoom(int percent)
{
    zoom_ = percent;
    // CustomZoom leaves any fit mode, so the set factor holds when the view is resized.
    view_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    view_->setZoomFactor(factorOf(percent));
    const QSignalBlocker block(ui_->cmb);
    ui_->cmb->setEditText(zoomText());
}

void TPreviewForm::goToPage(int page)
{
    // Returning early on zero pages also keeps std::clamp valid, which needs an upper bound of at
    // least 1.
    if (pageCount() < 1)
        return;
    view_->setCurrentPage(std::clamp(page, 1, pageCount()));
    updatePaging();
}

void TPreviewForm::updatePaging()
{
    const int page = currentPage(), count = pageCount();
    // Example: page 3 of 5 shows "3 из 5" and enables all four buttons. On page 5 of 5, "next" and
    // "last" are disabled.
    ui_->Label1->setText(QStringLiteral("%1 из %2").arg(page).arg(count));
    // Page 1 of 1 is also the last page: nowhere to go either way.
    ui_->SbTop->setEnabled(page > 1);
    ui_->SbLeft->setEnabled(page > 1);
    ui_->SbRigth->setEnabled(page < count);
    ui_->SbBottom->setEnabled(page < count);
}

void TPreviewForm::printDocument()
{
    // The document window may have been closed since: then nothing happens.
    if (documentWindow_)
        documentWindow_->Print();
}

void TPreviewForm::closeEvent(QCloseEvent *event)
{
    // The tab is removed before accepting. With WA_DeleteOnClose the form is then deleted.
    cb_.removeTab(this);
    event->accept();
}

} // namespace kv::reports
