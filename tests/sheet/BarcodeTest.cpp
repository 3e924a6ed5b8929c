#include "platform/ui/Events.h"
#include "sheet/GoodsFixture.h"

namespace {

struct Barcode {
    const char* typed;
    int hs;                  // the sheet's supplier restriction i_hs
    const char* request;     // the goods pick list's request, or none
    const char* pickAnswer;
    const char* answer;      // i_oc afterwards
};

const Barcode kBarcodes[] = {
    {"6900000000011", 0, nullptr, nullptr, "10000020001"},
    {"69000000000119", 0, nullptr, nullptr, "10000020001"},  // the first 13 characters count
    {"6911111111111", 0, nullptr, nullptr, "10000020001"},   // auxiliary barcode of 20001
    {"6999999999999", 0, nullptr, nullptr, "0"},
    {"", 0, nullptr, nullptr, "0"},
    {"6900000001000", 0, nullptr, nullptr, "20100000001"},   // package goods
    // Group 0: the barcode itself, narrowed by the supplier restriction.
    {"6900000000099", 0, nullptr, nullptr, "0"},
    {"6900000000099", 13, nullptr, nullptr, "10000020007"},
    {"6900000000011", 13, nullptr, nullptr, "0"},
    // A group with a restriction: the group's goods of that supplier, whatever its barcode.
    {"6900000000500", 14, nullptr, nullptr, "10000020011"},
    {"6922222222222", 14, nullptr, nullptr, "10000020011"},
    {"6900000000500", 12, nullptr, nullptr, "0"},
    // Otherwise the user picks among the group's goods.
    {"6900000000500", 0, "d_m1sp99999999000005----", "20010,组五甲", "10000020010"},
    {"6900000000300", 0, "d_m1sp99999999-00003----", "20012,组负三", "10000020012"},
    {"6900000000300", 14, "d_m1sp99999999-00003----", "100000001", "20100000001"},
    {"6900000000500", 0, "d_m1sp99999999000005----", "", "0"},
    {"6900000000500", 0, "d_m1sp99999999000005----", "d_m1sp99999999000005----", "0"},
    {"6900000000500", 0, "d_m1sp99999999000005----", "_dhfh2,", "0"},
};

class BarcodeTest : public GoodsFixture {};

TEST_P(BarcodeTest, BarcodesResolveToGoodsNumbers) {
    auto sheet = openCodes();
    for (const Barcode& c : kBarcodes) {
        SCOPED_TRACE(std::string(c.typed) + " supplier " + std::to_string(c.hs) +
                     (c.pickAnswer ? std::string(" picked ") + c.pickAnswer : std::string()));
        ui->clear();
        if (c.pickAnswer)
            ui->answerWindow(QString::fromUtf8(c.pickAnswer));
        sheet->i_hs = c.hs;
        sheet->i_oc = QString::fromLatin1(c.typed);
        // Descendants trigger it by name.
        EXPECT_EQ(ui::triggerEvent(sheet.get(), "ue_qtmlx"), 1);
        EXPECT_EQ(sheet->i_oc, QString::fromLatin1(c.answer));
        EXPECT_EQ(pickRequests(), c.request ? QStringList{QString::fromLatin1(c.request)} : QStringList());
        EXPECT_TRUE(boxes().isEmpty());
    }
}

BACKOFFICE_BOTH_BACKENDS(BarcodeTest);

}  // namespace
