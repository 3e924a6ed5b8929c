#pragma once

// Releases this station (jjwtab row g_jh) from the logged-on employee on sqlca, committed. A row
// that another employee has taken meanwhile keeps him.
void releaseStation();
