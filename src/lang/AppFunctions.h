/*
 * Declares the handlers that the application-function table binds to names. Each receives the
 * call's arguments as FunctionArgs and returns its result as a Value, and the declarations follow
 * the order in which the table lists them.
 */
#pragma once
// The application functions of the language: the system's own data, output
// tables, result matrices and report control. Named by AppFunctionTable.
#include "FunctionArgs.h"
#include "Value.h"

namespace kv::lang::appfn {

// Passes its arguments straight to the standard vardate.
Value vardate(const FunctionArgs &a);
// Sets the runtime's report period from one date, or from two, and returns true.
Value setdate(const FunctionArgs &a);
Value namespr(const FunctionArgs &a);
// True only for a 10-digit number whose control digit matches, or a 12-digit number whose two
// control digits both match.
Value checkinn(const FunctionArgs &a);
Value checkpfc(const FunctionArgs &a);
Value createtable(const FunctionArgs &a);
Value setwidthcolumns(const FunctionArgs &a);
Value insertrows(const FunctionArgs &a);
Value setvaluecell(const FunctionArgs &a);
Value setaligncell(const FunctionArgs &a);
Value setcolorborder(const FunctionArgs &a);
Value deletetables(const FunctionArgs &a);
Value numprop(const FunctionArgs &a);
Value sumprop(const FunctionArgs &a);
Value nameorg(const FunctionArgs &a);
Value namebank(const FunctionArgs &a);
Value countcom(const FunctionArgs &a);
Value gocom(const FunctionArgs &a);
Value cashremain(const FunctionArgs &a);
Value casharrival(const FunctionArgs &a);
Value cashexpense(const FunctionArgs &a);
Value findsf(const FunctionArgs &a);
Value findso(const FunctionArgs &a);
Value findakt(const FunctionArgs &a);
Value setfontcell(const FunctionArgs &a);
Value mergecells(const FunctionArgs &a);
Value setvaligncell(const FunctionArgs &a);
Value sumresults(const FunctionArgs &a);
Value getresults(const FunctionArgs &a);
Value rowsresults(const FunctionArgs &a);
Value colsresults(const FunctionArgs &a);
Value coordsresults(const FunctionArgs &a);
Value getresval(const FunctionArgs &a);
Value selfname(const FunctionArgs &a);
Value bankremain(const FunctionArgs &a);
Value bankarrival(const FunctionArgs &a);
Value bankexpense(const FunctionArgs &a);
Value newlist(const FunctionArgs &a);
Value reporttitul(const FunctionArgs &a);
Value defkey(const FunctionArgs &a);
Value defreport(const FunctionArgs &a);
// True when the code appears in the runtime's comma-separated list of marked organisations.
Value markorg(const FunctionArgs &a);
Value ppsum(const FunctionArgs &a);
Value ppcount(const FunctionArgs &a);

} // namespace kv::lang::appfn
