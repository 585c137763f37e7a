#pragma once
// One untrusted program text through the whole language: compile, then
// run with a step budget and a small text limit. Every fault must surface
// as ELangError; anything else (a crash, a hang, another exception) is a
// bug. Shared by the libFuzzer target and the regression test.
#include "CodePage.h"
#include "LangError.h"
#include "LangRuntime.h"
#include "OutputTables.h"
#include "TLexicalAnalyzer.h"
#include "TVars.h"
#include "TextLimit.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

namespace kvfuzz {

// Bytes are read as Windows-1251, so single bytes reach Cyrillic names.
inline void runInput(const QByteArray &bytes)
{
    using namespace kv::lang;
    // The file functions write under a directory of the harness, emptied
    // after every input so that files do not pile up.
    static QTemporaryDir root;
    // Each input runs in a context of its own.
    LangRuntime runtime;
    runtime.setRoot(root.path());
    const QString text = kv::dbf::CodePage::cp1251().decode(std::string_view(bytes.constData(), size_t(bytes.size())));
    TextLimit::setMaximum(100000);
    TVars vars;
    vars.set(QStringLiteral("X"), Value::number(5));
    vars.set(QStringLiteral("S"), Value::text(QStringLiteral("abc")));
    vars.set(QStringLiteral("D"), Value::date(38357));
    vars.set(QStringLiteral("E"), Value());
    TVars::setCurrent(&vars);
    runtime.tables().setCellBudget(20000);
    try {
        TLexicalAnalyzer a(runtime);
        a.setStepLimit(20000);
        a.Compile(text);
        std::vector<TOperInfo> ops;
        a.CopyOperations(ops);
        a.Execute(ops);
        // A second run starts afresh from the same array.
        a.Execute(ops);
    } catch (const ELangError &) {
    }
    TVars::setCurrent(nullptr);
    runtime.files().clear();
    TextLimit::setMaximum(qsizetype(64) * 1024 * 1024);
    QDir(root.path()).removeRecursively();
    QDir().mkpath(root.path());
}

} // namespace kvfuzz
