// The language's executor against Lua 5.4 on the same loops, in one run.
// Prints one line a figure: NAME ours=SECONDS lua=SECONDS ratio=OURS/LUA,
// seconds per iteration. The language has no local variables (its
// variables live in a store shared by programs), so the Lua side uses
// globals too; Lua's numeric for keeps its control variable local, as the
// language's FOR keeps its counter in the operation.
//   bench_lang [--scale K]   (iterations multiplied by K, default 1)
#include "LangRuntime.h"
#include "TLexicalAnalyzer.h"
#include "TVars.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

struct Figure {
    const char *name;
    long iterations;
    const char *ours; // program text, N is the iteration count
    const char *lua; // chunk text, N is a global
};

const Figure kFigures[] = {
    {"lang_for_sum", 5000000, "S = 0\r\nFOR I = 1 TO N\r\nS = S + I\r\nENDFOR\r\nRETURN S",
        "s = 0 for i = 1, N do s = s + i end return s"},
    {"lang_while_if", 3000000,
        "I = 0\r\nA = 0\r\nB = 0\r\nH = N / 2\r\nDO WHILE I < N\r\nI = I + 1\r\nIF I > H\r\nA = A + 1\r\nELSE\r\n"
        "B = B + 2\r\nENDIF\r\nENDDO\r\nRETURN A + B",
        "i = 0 a = 0 b = 0 h = N / 2 while i < N do i = i + 1 if i > h then a = a + 1 else b = b + 2 end end "
        "return a + b"},
    {"lang_string_build", 1000000,
        "S = ''\r\nT = 'abcdefghij'\r\nK = 0\r\nFOR I = 1 TO N\r\nK = K + 1\r\nIF K > 10\r\nK = 1\r\nENDIF\r\n"
        "S = S + SUBSTR(T, K, 1)\r\nIF LEN(S) > 60\r\nS = SUBSTR(S, 31)\r\nENDIF\r\nENDFOR\r\nRETURN S",
        "s = '' t = 'abcdefghij' k = 0 for i = 1, N do k = k + 1 if k > 10 then k = 1 end "
        "s = s .. string.sub(t, k, k) if #s > 60 then s = string.sub(s, 31) end end return s"},
    {"lang_round_str", 500000, "FOR I = 1 TO N\r\nX = ROUND(I / 7, 2)\r\nS = STR(X, 10, 2)\r\nENDFOR\r\nRETURN S",
        "for i = 1, N do x = tonumber(string.format('%.2f', i / 7)) s = string.format('%10.2f', x) end return s"},
};

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double runOurs(const Figure &f, long n)
{
    using namespace kv::lang;
    TVars vars;
    vars.set(QStringLiteral("N"), Value::number(double(n)));
    TVars::setCurrent(&vars);
    LangRuntime runtime;
    TLexicalAnalyzer a(runtime);
    a.Compile(QString::fromUtf8(f.ours));
    std::vector<TOperInfo> ops;
    a.CopyOperations(ops);
    const double start = now();
    a.Execute(ops);
    const double seconds = now() - start;
    TVars::setCurrent(nullptr);
    return seconds;
}

double runLua(const Figure &f, long n)
{
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushnumber(L, double(n));
    lua_setglobal(L, "N");
    if (luaL_loadstring(L, f.lua) != LUA_OK) {
        std::fprintf(stderr, "%s: %s\n", f.name, lua_tostring(L, -1));
        lua_close(L);
        return -1;
    }
    const double start = now();
    if (lua_pcall(L, 0, 1, 0) != LUA_OK)
        std::fprintf(stderr, "%s: %s\n", f.name, lua_tostring(L, -1));
    const double seconds = now() - start;
    lua_close(L);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    double scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            scale = std::atof(argv[++i]);
    }
    for (const Figure &f : kFigures) {
        const long n = long(double(f.iterations) * scale);
        // Best of three for each side, so a busy moment of the shared
        // machine does not decide the figure.
        double ours = 1e9, lua = 1e9;
        for (int r = 0; r < 3; ++r) {
            ours = std::min(ours, runOurs(f, n));
            lua = std::min(lua, runLua(f, n));
        }
        std::printf("%s ours=%.3g lua=%.3g ratio=%.2f\n", f.name, ours / double(n), lua / double(n), ours / lua);
        std::fflush(stdout);
    }
    return 0;
}
