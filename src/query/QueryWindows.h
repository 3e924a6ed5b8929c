#pragma once

namespace query {

// Puts the condition window w_tj into the window registry.
void registerWindows();

}  // namespace query
