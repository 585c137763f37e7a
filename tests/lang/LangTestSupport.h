#pragma once
// Compiling and running programs in tests: a fresh variable store made
// current for the fixture's life, and a compact description of values
// ("N:6", "C:abc", "D:05.01.2005", "L:T", "U:") for tables of cases.
#include "LangError.h"
#include "LangHost.h"
#include "LangRuntime.h"
#include "TLexicalAnalyzer.h"
#include "TVars.h"
#include "Value.h"

#include "DateValue.h"
#include "NumberText.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace kvtest {

inline std::string describe(const kv::lang::Value &v)
{
    using K = kv::lang::Value::Kind;
    switch (v.kind()) {
    case K::Number:
    case K::Integer:
        return "N:" + kv::lang::NumberText::shortest(v.numberValue()).toStdString();
    case K::String:
        return "C:" + v.stringValue().toStdString();
    case K::Date:
        return "D:" + kv::lang::DateValue::text(v.dayNumber()).toStdString();
    case K::Logical:
        return v.logicalValue() ? "L:T" : "L:F";
    case K::Empty:
        break;
    }
    return "U:";
}

// Program lines joined the way the editor stores them.
inline QString lines(const QStringList &l)
{
    return l.join(QStringLiteral("\r\n"));
}

// Records what the language would show in message boxes.
class RecordingHost : public kv::lang::LangHost {
public:
    void showMessage(const QString &text) override { messages << text; }
    QStringList messages;
};

class LangTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kv::lang::TVars::setCurrent(&vars);
        runtime.setHost(&host);
    }
    void TearDown() override { kv::lang::TVars::setCurrent(nullptr); }

    kv::lang::Value run(const QString &program)
    {
        kv::lang::TLexicalAnalyzer a(runtime);
        a.Compile(program);
        std::vector<kv::lang::TOperInfo> ops;
        a.CopyOperations(ops);
        return a.Execute(ops);
    }
    std::string eval(const QString &program) { return describe(run(program)); }
    // The message of the ESyntaxError a compilation raises, or "" when none.
    std::string compileError(const QString &program)
    {
        kv::lang::TLexicalAnalyzer a(runtime);
        a.Context(context);
        try {
            a.Compile(program);
        } catch (const kv::lang::ELangError &e) {
            return e.message().toStdString();
        }
        return std::string();
    }
    // "Class: message" of a failed run, or "" when the run succeeds.
    std::string runError(const QString &program)
    {
        try {
            run(program);
        } catch (const kv::lang::ELangError &e) {
            return (e.className() + QStringLiteral(": ") + e.message()).toStdString();
        }
        return std::string();
    }

    kv::lang::TVars vars;
    RecordingHost host;
    // The context the fixture's programs run in.
    kv::lang::LangRuntime runtime;
    QString context;
};

} // namespace kvtest
