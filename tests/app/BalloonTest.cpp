// Message balloons: buttons, keys, sounds by the settings record, the date
// check, and where the tail points.
#include "AppTestSupport.h"
#include "BalloonGeometry.h"
#include "MessageDialogs.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace kv::common;

// Each case is a button mask with the button Enter should pick and the one Esc should pick. Enter
// takes the first button in display order. Esc prefers Cancel, then No or Ignore. With no such
// button, as with Ok alone or Retry|Help, Esc falls back to the Enter button.
TEST(MessageButtons, OrderDefaultAndCancel)
{
    struct Case {
        int buttons;
        MsgButton enter, esc;
    };
    const Case cases[] = {
        {int(MsgButton::Ok), MsgButton::Ok, MsgButton::Ok},
        {MsgButton::Yes | MsgButton::No, MsgButton::Yes, MsgButton::No},
        {MsgButton::Yes | MsgButton::No | MsgButton::Cancel, MsgButton::Yes, MsgButton::Cancel},
        {MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok, MsgButton::Cancel},
        {MsgButton::Abort | MsgButton::Retry | MsgButton::Ignore, MsgButton::Abort, MsgButton::Ignore},
        {MsgButton::Retry | MsgButton::Help, MsgButton::Retry, MsgButton::Retry},
    };
    for (const Case &c : cases) {
        // Streaming the mask into the failure message tells which case failed, since the loop has
        // no other label.
        EXPECT_EQ(DefaultButton(c.buttons), c.enter) << c.buttons;
        EXPECT_EQ(CancelButton(c.buttons), c.esc) << c.buttons;
    }
    // The mask is given in a scrambled bit order. The result must still come out in the fixed
    // display order Yes, No, Ok, Cancel, so ordering does not depend on how the caller combined
    // the flags.
    const auto order = ButtonsInOrder(MsgButton::Cancel | MsgButton::Yes | MsgButton::Ok | MsgButton::No);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], MsgButton::Yes);
    EXPECT_EQ(order[1], MsgButton::No);
    EXPECT_EQ(order[2], MsgButton::Ok);
    EXPECT_EQ(order[3], MsgButton::Cancel);
    EXPECT_EQ(ButtonCaption(MsgButton::NoToAll), QStringLiteral("Нет для всех"));
}

TEST(Balloon, AnswersByKey)
{
    {
        // The answerer closes every balloon raised in this scope with the given key and records
        // each one's kind and text. Esc must therefore yield false from AskYesNo and Cancel from
        // the three-way question.
        kvtest::BalloonAnswerer esc(Qt::Key_Escape);
        EXPECT_FALSE(AskYesNo(nullptr, QStringLiteral("Удалить?")));
        EXPECT_EQ(AskYesNoCancel(nullptr, QStringLiteral("Записать?")), MsgButton::Cancel);
        EXPECT_EQ(esc.kinds.value(0), MsgKind::Question);
    }
    {
        // Enter picks the default button, which is Yes for both question forms.
        kvtest::BalloonAnswerer enter(Qt::Key_Return);
        EXPECT_TRUE(AskYesNo(nullptr, QStringLiteral("Удалить?")));
        EXPECT_EQ(AskYesNoCancel(nullptr, QStringLiteral("Записать?")), MsgButton::Yes);
    }
}

TEST(Balloon, EmptyMessageShowsTheKindsDefault)
{
    // The default-constructed answerer accepts each balloon. Its texts list keeps the three shown
    // messages in call order: warning, info, error.
    kvtest::BalloonAnswerer ok;
    ShowWarning(nullptr, QString());
    ShowInfo(nullptr, QString());
    ShowError(nullptr, QString());
    EXPECT_EQ(ok.texts,
        (QStringList {
            QStringLiteral("Предупреждение !!!"), QStringLiteral("Информация !!!"), QStringLiteral("Ошибка !!!")}));
}

TEST(Balloon, TailTipStandsAtTheAnchorOffset)
{
    // The host sits at a non-zero screen position so the check below uses global coordinates.
    // Comparing window-local ones would hide an offset error.
    QWidget host;
    host.setGeometry(300, 400, 200, 100);
    auto *field = new QLineEdit(&host);
    field->move(20, 30);
    host.show();
    // The last two arguments are the anchor offset, 10 to the right and 5 up. The expected tip is
    // the field's global origin plus (10, -5), so a positive second offset lifts the tip above the
    // field.
    TfRgnDialog balloon(MsgKind::Warning, QStringLiteral("Проверьте сумму"), int(MsgButton::Ok), field, 10, 5);
    balloon.show();
    // The tail tip is taken at kTailStart along the window's bottom edge.
    const QPoint tip = balloon.pos() + QPoint(BalloonGeometry::kTailStart, balloon.height());
    EXPECT_EQ(tip, field->mapToGlobal(QPoint(0, 0)) + QPoint(10, -5));
    // The tail belongs to the window, the corners of the body do not.
    EXPECT_TRUE(balloon.mask().contains(QPoint(BalloonGeometry::kTailStart + 1, balloon.height() - 3)));
    // The top-left corner pixel lies outside the mask, so the body's corners are cut away.
    EXPECT_FALSE(balloon.mask().contains(QPoint(1, 1)));
    balloon.close();
}

namespace {
// A settings record with the sound switches and files of the case.
void setSounds(kvtest::AppRoot &root, bool msg, bool err, bool dlg, const QString &file)
{
    // The record is rewritten in place for each case. An empty table gets one appended record and
    // otherwise the first one is reused, so every case reads exactly one settings record.
    auto &set = root.dm->TableSet;
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), set);
    if (set.recordCount() == 0)
        set.append();
    else
        set.first();
    set.setLogical(QStringLiteral("FS_MSG"), msg);
    set.setLogical(QStringLiteral("FS_ERR"), err);
    set.setLogical(QStringLiteral("FS_DLG"), dlg);
    // All three sound files get the same path, so only the switches and the file's existence
    // decide whether a sound plays.
    for (const char *f : {"SOUNDMSG", "SOUNDERR", "SOUNDDLG"})
        set.setText(QLatin1String(f), file);
    set.post();
}
} // namespace

TEST(Balloon, SoundsFollowTheSettingsRecord)
{
    kvtest::AppRoot root;
    // The file only needs to exist; the recorder below counts play requests rather than audio.
    const QString wav = root.dir.path(QStringLiteral("beep.wav"));
    kvtest::writeAll(wav, QByteArray("RIFF"));
    kvtest::BalloonAnswerer ok;
    struct Case {
        const char *what;
        bool msg, err, dlg;
        QString file;
        std::function<void()> show;
        int sounds;
    };
    // Warnings follow FS_MSG, errors FS_ERR and yes/no questions FS_DLG, each needing an existing
    // file. An explicit false from ShowError mutes it, and the three-way question stays silent
    // even with every switch on.
    const Case cases[] = {
        {"warning on", true, false, false, wav, [] { ShowWarning(nullptr, QStringLiteral("x")); }, 1},
        {"warning off", false, true, true, wav, [] { ShowWarning(nullptr, QStringLiteral("x")); }, 0},
        {"error on", false, true, false, wav, [] { ShowError(nullptr, QStringLiteral("x")); }, 1},
        {"error off", true, false, true, wav, [] { ShowError(nullptr, QStringLiteral("x")); }, 0},
        {"error on, file missing", true, true, true, root.dir.path(QStringLiteral("none.wav")),
            [] { ShowError(nullptr, QStringLiteral("x")); }, 0},
        {"error without sound flag", true, true, true, wav, [] { ShowError(nullptr, QStringLiteral("x"), false); }, 0},
        {"question on", false, false, true, wav, [] { AskYesNo(nullptr, QStringLiteral("x")); }, 1},
        {"yes/no/cancel never sounds", true, true, true, wav, [] { AskYesNoCancel(nullptr, QStringLiteral("x")); }, 0},
    };
    for (const Case &c : cases) {
        setSounds(root, c.msg, c.err, c.dlg, c.file);
        // A fresh recorder per case makes the count cover only this case's balloon.
        kvtest::SoundRecorder sounds;
        c.show();
        EXPECT_EQ(sounds.played.size(), c.sounds) << c.what;
    }
    ASSERT_GE(ok.kinds.size(), 6);
    // Index 5 is the sixth case, the error shown with false. The answerer keeps one kind per
    // balloon across all cases, hence the size check first.
    EXPECT_EQ(ok.kinds[5], MsgKind::Plain); // the error without sound has no icon
}

TEST(Balloon, WarningWithoutTheSwitchFieldIsSilent)
{
    kvtest::ScratchDir dir;
    QDir().mkpath(dir.path(QStringLiteral("DBF")));
    // The table declares FS_MSG as a one-character text column rather than a logical one and has
    // no FS_ERR or FS_DLG columns. The test expects the warning to stay silent although that
    // column holds "T" and the file exists.
    kv::dbf::Table::create(dir.path(QStringLiteral("DBF/ZSETUP.dbf")),
        {{"NAME_OR", 'C', 40, 0, 0}, {"FS_MSG", 'C', 1, 0, 0}, {"SOUNDMSG", 'C', 100, 0, 0}});
    kv::storage::TDMform dm(dir.path());
    // The data module must be cleared again at the end. Otherwise later tests would see a pointer
    // to this stack-local dm after it is gone.
    kv::common::MessageContext::setDataModule(&dm);
    const QString wav = dir.path(QStringLiteral("beep.wav"));
    kvtest::writeAll(wav, QByteArray("RIFF"));
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), dm.TableSet);
    dm.TableSet.append();
    dm.TableSet.setText(QStringLiteral("FS_MSG"), QStringLiteral("T"));
    dm.TableSet.setText(QStringLiteral("SOUNDMSG"), wav);
    dm.TableSet.post();
    kvtest::BalloonAnswerer ok;
    kvtest::SoundRecorder sounds;
    ShowWarning(nullptr, QStringLiteral("x"));
    EXPECT_TRUE(sounds.played.isEmpty());
    // The balloon itself is still shown once; only the sound is skipped.
    EXPECT_EQ(ok.texts.size(), 1);
    kv::common::MessageContext::setDataModule(nullptr);
}

TEST(Balloon, CheckDateEdit)
{
    QLineEdit field;
    field.setInputMask(QStringLiteral("99.99.9999;_"));
    kvtest::BalloonAnswerer ok;
    struct Case {
        const char *text;
        bool valid;
    };
    // An empty masked field counts as valid. So do ordinary dates and February 29 of a leap year,
    // while February 31 and February 29 of a non-leap year fail. The two failures give the two
    // error texts checked below.
    for (const Case &c : {Case {"", true}, Case {"15.03.2024", true}, Case {"31.02.2024", false},
             Case {"29.02.2023", false}, Case {"29.02.2024", true}}) {
        field.setText(QLatin1String(c.text));
        EXPECT_EQ(CheckDateEdit(&field), c.valid) << c.text;
    }
    QLineEdit plain;
    // Without a mask, a text of only spaces and separators is also treated as an empty date and
    // accepted without a balloon.
    plain.setText(QStringLiteral("  .  .    "));
    EXPECT_TRUE(CheckDateEdit(&plain));
    EXPECT_EQ(
        ok.texts, (QStringList {QStringLiteral("Дата задана неверно !!!"), QStringLiteral("Дата задана неверно !!!")}));
    // The first error balloon is shown with a tail.
    EXPECT_EQ(ok.tails.value(0), true);
}
