#pragma once

// The number for a new row of a sheet that numbers its own rows, read from the main server
// (sqlca). `kind` says which table and which numbering; `base` and `span` narrow the numbers
// for the kinds that need them. The sheets write the answer without a check.
//
//   kind 3, base 0, span 0: the next free staff number (jygtab.yx#, 1 to 9999)
//   kind 4, base 0, span 0: the next free post number of system 0 (jqxtab.q#, 1 to 199)
//   kind 15, base = a typed department-and-counter code (jmgtab.gz, 100 to 9999), span 0, own =
//     the code the edited row has stored (0 for a row not yet stored): the code to store: the
//     typed one when free, otherwise the next free counter of its department. The row's own
//     stored code is free for it.
//   kind 6, base = lower bound, span = width of a view of list kind 1 of jm0tab: the lowest
//     offset r (1 to span) whose code base + r is free
//   kind 8, base = list number n of list kind 0 of jm0tab, span 0: the lowest offset r (1 to 49)
//     whose code n * 50 + r is free
//
// A kind not listed here, and a number that cannot be found (every number taken, the server
// unreachable), gives 0, which no sheet stores as a real code.
long f_qmd(int kind, long base, long span, long own = 0);
