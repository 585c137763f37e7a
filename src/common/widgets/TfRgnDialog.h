#pragma once
// The message balloon: a borderless light-yellow window shaped as a rounded
// rectangle, with a tail pointing at the control the message is about, an
// icon, the text and a row of flat rounded buttons. Run modally; Esc
// presses the cancel button, Enter the default one.
#include "MessageButtons.h"

#include <QDialog>
#include <QPointer>
#include <map>

class QPushButton;

namespace kv::common {

class TfRgnDialog : public QDialog {
    Q_OBJECT
public:
    // anchor may be null: the balloon is then centred on the main window.
    TfRgnDialog(MsgKind kind, const QString &text, int buttons, QWidget *anchor = nullptr, int dx = 0, int dy = 0,
        QWidget *parent = nullptr);

    // Shows the balloon modally; the button pressed (the cancel button when
    // the window was closed another way).
    MsgButton run();
    MsgButton pressed() const { return pressed_; }
    QPushButton *button(MsgButton which) const;
    bool hasTail() const { return anchor_ != nullptr; }
    QString text() const { return text_; }
    MsgKind kind() const { return kind_; }

    static QColor background();
    // Tab characters become blanks up to the next multiple of eight.
    static QString expandTabs(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void buildContents();
    // A character typed into an "Ok" balloon beside a field: closes it and
    // is handed to the field afterwards.
    bool passOnTyping(QKeyEvent *event);
    void place();
    void press(MsgButton which);

    MsgKind kind_;
    QString text_;
    int buttons_;
    QPointer<QWidget> anchor_;
    int dx_, dy_;
    QSize body_;
    MsgButton pressed_ = MsgButton::None;
    std::map<MsgButton, QPushButton *> buttonWidgets_;
    int typedKey_ = 0;
    Qt::KeyboardModifiers typedModifiers_;
    QString typedText_;
};

} // namespace kv::common
