#pragma once

// The number for a new row of a sheet that numbers its own rows, read from the main server
// (sqlca). `kind` says which table and which numbering; `base` and `span` narrow the numbers
// for the kinds that need them. The sheets write the answer without a check.
//
//   kind 3, base 0, span 0: the next free staff number (jygtab.yx#, 1 to 9999)
//
// A kind not listed here, and a number that cannot be found (every number taken, the server
// unreachable), gives 0, which no sheet stores as a real code.
long f_qmd(int kind, long base, long span);
