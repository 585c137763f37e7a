// The preview window: zoom box and buttons, paging, printing through the
// document window and doing nothing once it is closed.
#include "DocumentBuilder.h"
#include "SampleDocument.h"
#include "TPreviewForm.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// The preview's controls by their names.
template <typename T = QToolButton> T *control(TPreviewForm *p, const char *name)
{
    // findChild matches the object name; a missing control fails the test but still returns null.
    T *w = p->findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

} // namespace

namespace {

class PreviewFormTest : public ::testing::Test {
protected:
    // The document window is created and filled, and the preview it opens is owned here.
    TPreviewForm *open(bool threePages)
    {
        form = new TPrintForm(nullptr, script.callbacks());
        script.forms << form;
        // The sample document fills three pages; the single paragraph fills one.
        if (threePages)
            kvtest::fillSampleDocument(*form->document());
        else
            DocumentBuilder(*form->document()).addParagraph(QStringLiteral("Одна страница"));
        form->ExecuteOt();
        preview.reset(form->Preview());
        // Closing must not delete the preview while the unique_ptr still owns it.
        preview->setAttribute(Qt::WA_DeleteOnClose, false);
        return preview.get();
    }
    // The preview goes first; the form is marked unmodified so closing it does not ask to save,
    // and the QPointer is null when a test has already deleted the form.
    void TearDown() override
    {
        preview.reset();
        if (form) {
            form->document()->setModified(false);
            form->close();
        }
    }
    kvtest::ScratchDir dir;
    kvtest::DialogScript script;
    QPointer<TPrintForm> form;
    std::unique_ptr<TPreviewForm> preview;
};

} // namespace

TEST_F(PreviewFormTest, ZoomBoxAndButtons)
{
    TPreviewForm *p = open(true);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Предосмотр"));
    QComboBox *box = control<QComboBox>(p, "cmb");
    box->setFocus();
    box->lineEdit()->selectAll();
    // Typing 250 and pressing Return sets the zoom through the box's line edit.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("250"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(p->zoom(), 250);
    EXPECT_EQ(box->currentText(), QStringLiteral("250%"));
    // 600 is out of range, so a message is shown and the zoom stays at 250.
    p->applyZoomText(QStringLiteral("600"));
    EXPECT_EQ(script.messages.last(), QStringLiteral("Масштаб|Пожалуйста введите число от 10 до 500"));
    EXPECT_EQ(p->zoom(), 250);
    p->applyZoomText(QStringLiteral("abc%"));
    // "abc%" is refused too, adding a second message.
    EXPECT_EQ(script.messages.size(), 2);
    // Spaces and a percent sign around the number are accepted.
    p->applyZoomText(QStringLiteral(" 75% "));
    EXPECT_EQ(p->zoom(), 75);
    p->setZoom(12);
    // 12 minus one step is clamped to 10, and a further click stays at 10.
    control(p, "SbMinus")->click();
    EXPECT_EQ(p->zoom(), 10);
    control(p, "SbMinus")->click();
    EXPECT_EQ(p->zoom(), 10);
    p->setZoom(498);
    // 498 plus one step is clamped to 500.
    control(p, "SbPlus")->click();
    EXPECT_EQ(p->zoom(), 500);
    EXPECT_EQ(box->currentText(), QStringLiteral("500%"));
    // The fit modes show the zoom they gave in the box.
    control(p, "btnFitWidth")->click();
    EXPECT_EQ(p->view()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(box->currentText(), p->zoomText());
    // In a fit mode the zoom reports the view's factor as a rounded percentage.
    EXPECT_EQ(p->zoom(), qRound(p->view()->zoomFactor() * 100));
    p->setZoom(500);
    p->applyZoomText(QStringLiteral("Во весь экран"));
    EXPECT_EQ(p->view()->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_NE(box->currentText(), QStringLiteral("500%"));
    EXPECT_EQ(box->currentText(), p->zoomText());
}

TEST_F(PreviewFormTest, OpensAtTheTopOfTheFirstPage)
{
    TPreviewForm *p = open(true);
    // Events are processed so the view is laid out before its scroll bar is read.
    QApplication::processEvents();
    auto *graphics = p->view()->findChild<QGraphicsView *>();
    ASSERT_NE(graphics, nullptr);
    QScrollBar *bar = graphics->verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->minimum()) << "the page at 100% is taller than the view";
    EXPECT_EQ(bar->value(), bar->minimum());
}

TEST_F(PreviewFormTest, PagingButtonsAndLabel)
{
    TPreviewForm *p = open(true);
    ASSERT_EQ(p->pageCount(), 3);
    auto states = [&] {
        // The four enabled states are joined as digits in the order first, previous, next, last:
        // "0011" on page 1.
        return QString::number(control(p, "SbTop")->isEnabled()) + QString::number(control(p, "SbLeft")->isEnabled())
            + QString::number(control(p, "SbRigth")->isEnabled())
            + QString::number(control(p, "SbBottom")->isEnabled());
    };
    EXPECT_EQ(p->pageLabel(), QStringLiteral("1 из 3"));
    EXPECT_EQ(states(), QStringLiteral("0011"));
    control(p, "SbRigth")->click();
    EXPECT_EQ(p->pageLabel(), QStringLiteral("2 из 3"));
    EXPECT_EQ(states(), QStringLiteral("1111"));
    control(p, "SbBottom")->click();
    EXPECT_EQ(p->pageLabel(), QStringLiteral("3 из 3"));
    EXPECT_EQ(states(), QStringLiteral("1100"));
    control(p, "SbTop")->click();
    // currentPage counts from 1.
    EXPECT_EQ(p->currentPage(), 1);
}

TEST_F(PreviewFormTest, OnePageAndPrintingAfterTheDocumentWindowClosed)
{
    TPreviewForm *p = open(false);
    EXPECT_EQ(p->pageLabel(), QStringLiteral("1 из 1"));
    EXPECT_FALSE(control(p, "SbRigth")->isEnabled());
    script.printToPdf = dir.path(QStringLiteral("from-preview.pdf"));
    control<QPushButton>(p, "RzBitBtnPrint")->click();
    EXPECT_TRUE(kvtest::readAll(script.printToPdf).startsWith("%PDF"));
    QFile::remove(script.printToPdf);

    form->document()->setModified(false);
    // The form in this fixture keeps delete-on-close, so closing schedules its deletion, and
    // sendPostedEvents carries it out.
    form->close(); // deleted on close
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form.isNull());
    // With the document window gone, printing from the preview writes no file.
    control<QPushButton>(p, "RzBitBtnPrint")->click();
    EXPECT_FALSE(QFileInfo::exists(script.printToPdf));
    p->view()->updatePreview(); // the pages outlive the document window
    EXPECT_EQ(p->pageCount(), 1);
}
