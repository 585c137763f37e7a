// kvcalc: the formula calculator on standard input. Every line is compiled
// and run as the calculator window does (one variable store for the whole
// input, a trailing "=" dropped); each prints its value as the calculator
// shows it, a tab and the type name. A run-time error prints the
// calculator's error text and goes on; a compile error prints the message
// and ends with exit status 1.
//   kvcalc [--root DIR] [--step-limit N] < lines
#include "CalculatorText.h"
#include "DbfError.h"
#include "ERuntimeError.h"
#include "LangHost.h"
#include "LangRuntime.h"
#include "ReportPeriod.h"
#include "SettingsService.h"
#include "StorageErrors.h"
#include "TDMform.h"
#include "TLexicalAnalyzer.h"
#include "TVars.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace kv::lang;

namespace {

// Message boxes of the language go to standard error.
class StderrHost : public LangHost {
public:
    void showMessage(const QString &text) override { std::cerr << text.toStdString() << std::endl; }
};

int usage()
{
    std::cerr << "usage: kvcalc [--root DIR] [--step-limit N] < lines" << std::endl;
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString root;
    qint64 stepLimit = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--root") && i + 1 < args.size())
            root = args[++i];
        else if (args[i] == QLatin1String("--step-limit") && i + 1 < args.size())
            stepLimit = args[++i].toLongLong();
        else
            return usage();
    }

    StderrHost host;
    // The lines run in one context: the data module of the root, the
    // settings' working month as the period.
    LangRuntime runtime(nullptr, 0, &host);
    std::unique_ptr<kv::storage::TDMform> dm;
    if (!root.isEmpty()) {
        try {
            dm = std::make_unique<kv::storage::TDMform>(root);
            dm->OpenAll();
            runtime.setPeriod(kv::lang::ReportPeriod::ofMonth(dm->settings().period()));
        } catch (const kv::storage::MissingTableError &e) {
            std::cerr << e.message().toStdString() << std::endl;
            return 1;
        } catch (const kv::dbf::DbfError &e) {
            std::cerr << e.message().toStdString() << std::endl;
            return 1;
        }
        runtime.setDataModule(dm.get());
    }

    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    QString input = in.readAll().trimmed();
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    if (input.isEmpty())
        return 0;

    TVars vars;
    TVars::setCurrent(&vars);
    int status = 0;
    for (QString line : input.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // "2 + 2 =" is read as "2 + 2".
        QString text = line;
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('=')))
            text.chop(1);
        TLexicalAnalyzer analyzer(runtime);
        analyzer.setStepLimit(stepLimit);
        std::vector<TOperInfo> ops;
        try {
            analyzer.Compile(text);
            analyzer.CopyOperations(ops);
        } catch (const ELangError &e) {
            out << e.message() << Qt::endl;
            status = 1;
            break;
        }
        try {
            const Value v = analyzer.Execute(ops);
            out << CalculatorText::valueText(v) << '\t' << CalculatorText::typeName(v) << Qt::endl;
        } catch (const ELangError &e) {
            out << CalculatorText::runError(e.className(), e.message()) << '\t' << Qt::endl;
        } catch (const kv::dbf::DbfError &e) {
            out << CalculatorText::runError(QStringLiteral("EDbfError"), e.message()) << '\t' << Qt::endl;
        }
    }
    TVars::setCurrent(nullptr);
    return status;
}
