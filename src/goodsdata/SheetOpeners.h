#pragma once
#include "shared/Records.h"

// What the openers of the supplier and document sheets pass, asked of the user when the menu
// sheet opens them.
namespace goodsdata {

enum class Partner { Supplier, Customer };

// Asks for a partner of the kind through its pick list: lsh := the partner's number. False when
// none was chosen.
bool askPartner(Partner kind, s_w0& parm);

// Asks for a document line through the input box, as "501,1,1,1087": the document's number
// (lsh), its second key (jt), its kind (hsh) and the goods number (hh). False on a cancel, and on
// a wrong value after saying so.
bool askDocumentLine(s_w0& parm);

}  // namespace goodsdata
