#pragma once
// The built-in functions: names, argument counts and the builders that check
// the argument types and make the node. A name is resolved here once, at
// compile time; the tree holds the node class and never a name.
#include "ExprNode.h"

#include <string_view>

namespace kv::dbf {
class CodePage;
}

namespace kv::dbf::expr {

class ExprErrors;

// A call being compiled: the function and its arguments, already folded
// (a constant argument is a ConstNode).
struct CallSite {
    QString name; // full name of the function, for messages
    std::vector<NodePtr> args;
    const CodePage &codePage;
    const ExprErrors &errors;

    ExprValue::Type type(size_t i) const { return args[i]->type(); }
    int width(size_t i) const { return args[i]->width(); }
    // Throws a type error unless argument i has the given type.
    void expect(size_t i, ExprValue::Type type) const;
    // Throws a type error unless all the arguments from `first` on have the type of argument `first`.
    void expectSameTypes(size_t first = 0) const;
    // True when argument i is a numeric constant; its value truncated goes to `out`.
    bool constCount(size_t i, long long &out) const;
    // Takes the arguments over.
    std::vector<NodePtr> take() { return std::move(args); }
};

using Builder = NodePtr (*)(CallSite &call);

struct FunctionInfo {
    const char *name;
    int minArgs;
    int maxArgs;
    Builder build;
};

// The function of an upper-case name; names of four letters or more may be
// cut short (SUBS, ALLT, UPPE) as in xBase. nullptr when there is none.
const FunctionInfo *findFunction(std::string_view upperName);

// The builders, one per function, grouped by family in ExprStringFunctions.cpp,
// ExprDateFunctions.cpp and ExprOtherFunctions.cpp.
NodePtr buildLeft(CallSite &);
NodePtr buildRight(CallSite &);
NodePtr buildSubstr(CallSite &);
NodePtr buildUpper(CallSite &);
NodePtr buildLower(CallSite &);
NodePtr buildRtrim(CallSite &);
NodePtr buildLtrim(CallSite &);
NodePtr buildAlltrim(CallSite &);
NodePtr buildLen(CallSite &);
NodePtr buildAt(CallSite &);
NodePtr buildSpace(CallSite &);
NodePtr buildPadl(CallSite &);
NodePtr buildPadr(CallSite &);
NodePtr buildPadc(CallSite &);
NodePtr buildReplicate(CallSite &);
NodePtr buildChr(CallSite &);
NodePtr buildAsc(CallSite &);
NodePtr buildBintoc(CallSite &);
NodePtr buildVal(CallSite &);
NodePtr buildStr(CallSite &);

NodePtr buildDtos(CallSite &);
NodePtr buildDtoc(CallSite &);
NodePtr buildCtod(CallSite &);
NodePtr buildStod(CallSite &);
NodePtr buildYear(CallSite &);
NodePtr buildMonth(CallSite &);
NodePtr buildDay(CallSite &);
NodePtr buildDate(CallSite &);

NodePtr buildIif(CallSite &);
NodePtr buildEmpty(CallSite &);
NodePtr buildMax(CallSite &);
NodePtr buildMin(CallSite &);
NodePtr buildBetween(CallSite &);
NodePtr buildInlist(CallSite &);
NodePtr buildAbs(CallSite &);
NodePtr buildInt(CallSite &);
NodePtr buildRound(CallSite &);
NodePtr buildMod(CallSite &);
NodePtr buildDeleted(CallSite &);
NodePtr buildRecno(CallSite &);

} // namespace kv::dbf::expr
