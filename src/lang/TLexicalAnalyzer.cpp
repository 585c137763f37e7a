/*
 * Runs one compile: Lexer, PostfixParser and CodeGenerator turn program text into an operation
 * list held in ops_. Callers copy that list out and hand it back to Execute. Execute runs it with
 * a fresh Executor bound to the current variable store, the runtime and the step limit. Syntax
 * errors from either stage store their message in errorText_ and are rethrown.
 */
#include "TLexicalAnalyzer.h"

#include "CodeGenerator.h"
#include "ESyntaxError.h"
#include "Executor.h"
#include "LangRuntime.h"
#include "Lexer.h"
#include "PostfixParser.h"
#include "TVars.h"

namespace kv::lang {

TLexicalAnalyzer::TLexicalAnalyzer(LangRuntime &runtime)
    : runtime_(runtime)
{
    runtime_.analyzerCreated();
}

int TLexicalAnalyzer::Compile(const QString &text)
{
    ops_.clear();
    try {
        // The store current at compile time is the one the lexer and parser resolve variable names
        // against.
        TVars *store = TVars::current();
        const std::vector<TLexeme> tokens = Lexer(context_, store).scan(text);
        const std::vector<TLexeme> postfix = PostfixParser(context_, store).parse(tokens);
        ops_ = CodeGenerator(context_).generate(postfix);
    } catch (const ESyntaxError &e) {
        errorText_ = e.message();
        // Clearing ops_ on failure keeps a partial list from being copied out.
        ops_.clear();
        throw;
    }
    return int(ops_.size());
}

int TLexicalAnalyzer::CopyOperations(TOperInfo *target) const
{
    // target must have room for ops_.size() entries; no size is checked here.
    for (size_t i = 0; i < ops_.size(); ++i)
        target[i] = ops_[i];
    return int(ops_.size());
}

int TLexicalAnalyzer::CopyOperations(std::vector<TOperInfo> &target) const
{
    target = ops_;
    return int(ops_.size());
}

void TLexicalAnalyzer::Execute(int count, TOperInfo *ops, Value &result)
{
    try {
        // Each run builds a new Executor, so the step budget starts over every time.
        Executor executor(context_, TVars::current(), runtime_, stepLimit_);
        result = executor.run(ops, count);
    } catch (const ESyntaxError &e) {
        errorText_ = e.message();
        throw;
    }
}

Value TLexicalAnalyzer::Execute(std::vector<TOperInfo> &ops)
{
    Value result;
    Execute(int(ops.size()), ops.data(), result);
    return result;
}

} // namespace kv::lang
