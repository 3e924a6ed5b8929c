#pragma once

// Shows the logged-on employee's newest unread short message in the message window and marks it
// read; run when the frame opens and whenever a sheet closes.
void unreadNotice();
