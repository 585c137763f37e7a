#pragma once
// "Предосмотр": the pages of a document window as they will print, with
// zoom, fit modes and paging; printing goes through the document window
// it came from while that window is open.
#include "PrintFormCallbacks.h"
#include <QPointer>
#include <QWidget>
#include <memory>

class QPrintPreviewWidget;

namespace Ui {
class PreviewForm;
}

namespace kv::reports {

struct PrintJob;
class TPrintForm;

class TPreviewForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kZoomMin = 10;
    static constexpr int kZoomMax = 500;
    static constexpr int kZoomStep = 5;

    TPreviewForm(std::shared_ptr<PrintJob> job, const PrintFormCallbacks &callbacks, QWidget *parent = nullptr);
    ~TPreviewForm() override;

    // Keeps the document window it prints through, registers the tab,
    // shows page 1.
    void Execute(TPrintForm *documentWindow);

    int zoom() const { return zoom_; }
    int currentPage() const;
    int pageCount() const;
    QString zoomText() const;
    QString pageLabel() const;
    Ui::PreviewForm &ui() const { return *ui_; }
    QPrintPreviewWidget *view() const { return view_; }

    // The zoom box's text applied as on Enter: a fit mode, or a percentage.
    void applyZoomText(const QString &text);
    void setZoom(int percent);
    void goToPage(int page);
    void printDocument();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updatePaging();
    void showTopOfFirstPage();

    std::unique_ptr<Ui::PreviewForm> ui_;
    std::shared_ptr<PrintJob> job_;
    PrintFormCallbacks cb_;
    QPrintPreviewWidget *view_ = nullptr;
    QPointer<TPrintForm> documentWindow_;
    int zoom_ = 100;
};

} // namespace kv::reports
