-- Schema of the store database: the same text runs on SQLite and PostgreSQL 15.
-- Text lengths are bytes in code page 936 (a Chinese character takes two).
-- Decimal columns carry precision 12 unless noted: the scale is the number of places kept.
-- Datetimes are timestamp(3) so that values written and read back compare equal on both backends.
-- Tables without a primary key hold rows that may legitimately repeat their identifying columns.
-- Whole numbers are "int", never "integer": on SQLite an integer primary key would fill itself in
-- when a row comes without one instead of refusing it.

-- Staff: one row per employee. ybm and ygz pack several values in decimal digits.
create table jygtab (
  "yx#" int not null,
  "xm" varchar(8),
  "ysn" int,
  "gw#" int,
  "xsl" int,
  "ybz" varchar(30),
  "ybg" int,
  "ybm" int default 0,
  "ygz" int default 0,
  "se" int,
  primary key ("yx#")
);

-- Posts and their twenty permission words, one row per post and system number.
-- Rows are inserted without a column list: keep this column order.
create table jqxtab (
  "q#" int not null,
  "qm" varchar(10),
  "q" int default 0,
  "q1" int default 0,
  "q2" int default 0,
  "q3" int default 0,
  "q4" int default 0,
  "q5" int default 0,
  "q6" int default 0,
  "q7" int default 0,
  "q8" int default 0,
  "q9" int default 0,
  "st" int not null default 0,
  "x0" int default 0,
  "x1" int default 0,
  "x2" int default 0,
  "x3" int default 0,
  "x4" int default 0,
  "x5" int default 0,
  "x6" int default 0,
  "x7" int default 0,
  "x8" int default 0,
  "x9" int default 0,
  primary key ("q#", "st")
);

-- Permission items of each system. Every item addresses one bit of the permission words.
-- Two items may address the same bit, so the table has no key.
create table jqxmtab (
  "stm" int not null,
  "b" int,
  "w" int,
  "m" varchar(40),
  "p" int,
  "i" int
);

-- Departments and counters: gz = department * 100 + counter.
create table jmgtab (
  "gz" int not null,
  "ms" varchar(20),
  "tc" int,
  "xz" int default 0,
  "smv" numeric(12,2),
  "sds" int,
  "mds" int default 0,
  "bm" int, -- major department number, whole number chosen
  primary key ("gz")
);

-- Small code lists: l_ 1 holds account kinds, periods and in/out methods, l_ 0 nature codes.
create table jm0tab (
  "l_" int not null,
  "d_" int not null,
  "m_" varchar(20),
  primary key ("l_", "d_")
);

-- Currencies and tender kinds with their exchange rates.
create table jhltab (
  "bz" int not null,
  "bn" varchar(8),
  "hl" numeric(12,3),
  "ss" numeric(12,2),
  "bjf" int,
  primary key ("bz")
);

-- Workstations: the machine bound to each station number and the employee logged on there.
create table jjwtab (
  "j#" int not null,
  "wk#" bigint, -- unsigned 32-bit machine identity, needs more than integer
  "wk#2" smallint,
  "ms" varchar(10),
  "uig" int default 0,
  "xsb" int default 0,
  primary key ("j#")
);

-- Partners: suppliers 1-9999, customers 10001-19999, own store 20000, station rows 20000 + station.
create table jbrtab (
  "bx#" int not null,
  "mc" varchar(50),
  "ltfb" varchar(40), -- contact line, length chosen
  "dz" varchar(60), -- address, length chosen
  "yb" int, -- postal code, stored as a number
  "hw#" int, -- whole number chosen
  "fs#" int,
  "khzh" varchar(30), -- bank account, length chosen
  "htt" timestamp(3),
  "ys" int, -- whole number chosen
  "bz" varchar(50), -- remark, length chosen
  "it" varchar(20), -- text, length chosen
  "tn" varchar(30), -- tax number, length chosen
  "lb" int,
  "lxr" varchar(20), -- contact person, length chosen
  "dk" int, -- whole number chosen
  "k2" int, -- whole number chosen
  "bxe" numeric(12,2), -- amount, decimal chosen
  "fp" int, -- whole number chosen
  "cz" varchar(20), -- fax number, length chosen
  "bxg" timestamp(3), -- datetime chosen
  "sdr" int, -- whole number chosen
  "jsr" varchar(20), -- text, length chosen
  "bmm" int, -- whole number chosen
  "df" int, -- whole number chosen
  "gf" int, -- whole number chosen
  "njs" int, -- whole number chosen
  "txx" int,
  "tsx" int, -- whole number chosen
  "zzr" timestamp(3), -- datetime chosen
  primary key ("bx#")
);

-- Goods master.
create table jsptab (
  "sx#" int not null,
  "tm" varchar(13),
  "dl" int,
  "z0" varchar(13),
  "zl" int, -- whole number chosen
  "xl" int, -- whole number chosen
  "na" varchar(50),
  "gg" varchar(20),
  "cd" varchar(10),
  "dw" varchar(2),
  "hz" numeric(12,2),
  "jj" numeric(12,4),
  "dj" numeric(12,2),
  "lsj" numeric(12,2),
  "bp" numeric(12,4),
  "xg" int,
  "zjt" timestamp(3),
  "xgt" timestamp(3),
  "hw" varchar(13),
  "thh" int,
  "up" int,
  "sx" int,
  "xx" int,
  "tr" int,
  "ry" int,
  "pp" varchar(10),
  "bzt" int,
  "gdj" numeric(12,2), -- price, decimal chosen
  "bdj" numeric(12,2), -- price, decimal chosen
  "htj" numeric(12,4),
  "hs" int,
  "ddh" int, -- whole number chosen
  "yj" numeric(12,3), -- unit weight, decimal chosen
  "bt" int, -- whole number chosen
  "wh" varchar(10), -- location code, length chosen
  "sz1" numeric(12,3), -- weekly sales, decimal chosen
  "sz2" numeric(12,3), -- weekly sales, decimal chosen
  "sz3" numeric(12,3), -- weekly sales, decimal chosen
  "sz4" numeric(12,3), -- weekly sales, decimal chosen
  primary key ("sx#")
);
create index jsptab_tm on jsptab ("tm");

-- Goods recycle bin: goods rows as they were when removed from jsptab (a goods number may repeat).
create table jspt0 (
  "sx#" int not null,
  "tm" varchar(13),
  "dl" int,
  "z0" varchar(13),
  "zl" int, -- whole number chosen
  "xl" int, -- whole number chosen
  "na" varchar(50),
  "gg" varchar(20),
  "cd" varchar(10),
  "dw" varchar(2),
  "hz" numeric(12,2),
  "jj" numeric(12,4),
  "dj" numeric(12,2),
  "lsj" numeric(12,2),
  "bp" numeric(12,4),
  "xg" int,
  "zjt" timestamp(3),
  "xgt" timestamp(3),
  "hw" varchar(13),
  "thh" int,
  "up" int,
  "sx" int,
  "xx" int,
  "tr" int,
  "ry" int,
  "pp" varchar(10),
  "bzt" int,
  "gdj" numeric(12,2), -- price, decimal chosen
  "bdj" numeric(12,2), -- price, decimal chosen
  "htj" numeric(12,4),
  "hs" int,
  "ddh" int, -- whole number chosen
  "yj" numeric(12,3), -- unit weight, decimal chosen
  "bt" int, -- whole number chosen
  "wh" varchar(10), -- location code, length chosen
  "sz1" numeric(12,3), -- weekly sales, decimal chosen
  "sz2" numeric(12,3), -- weekly sales, decimal chosen
  "sz3" numeric(12,3), -- weekly sales, decimal chosen
  "sz4" numeric(12,3) -- weekly sales, decimal chosen
);

-- Auxiliary barcodes of goods.
create table s_sp1 (
  "sx1" int,
  "tm1" varchar(13) not null,
  primary key ("tm1")
);
create index s_sp1_sx1 on s_sp1 ("sx1");

-- Categories: lb 1 goods, lb 4 partners, codes of 2, 4, 6 or 8 digits, two per level.
create table jlqtab (
  "c1" int not null,
  "lqm" varchar(20),
  "lsm" varchar(100),
  "c0" int,
  "jy1f" int,
  "jhm" int,
  "c_" int default 0,
  "c" int not null default 0,
  "lb" int not null,
  primary key ("c1", "c", "lb")
);

-- Stored grid layouts per grid definition, sheet number, post and system.
-- Rows are inserted without a column list: keep this column order.
create table i_dzbgj (
  "gwn" int not null,
  "dwn" varchar(40) not null, -- grid definition name, length chosen
  "cdn" int not null,
  "msr" varchar(8000), -- layout text of the widest grid, length chosen
  "stn" int not null,
  "abc" int not null,
  primary key ("gwn", "stn", "dwn", "cdn", "abc")
);

-- Short messages to staff, one row per recipient. A message is (tzy, tzt), which may repeat.
-- Rows are inserted without a column list: keep this column order.
create table tzygb (
  "tzy" int not null,
  "tzb" int default 0,
  "tzt" timestamp(3) not null,
  "tz" text, -- long message text, any length
  "fxr" int,
  "fd0" int
);
create index tzygb_tzy on tzygb ("tzy");

-- Staff responsibility scopes: employee, kind 0-6, code of that kind.
create table hszsl (
  "hsz" int not null,
  "hsl" int not null,
  "hlb" int not null,
  primary key ("hsz", "hsl", "hlb")
);

-- Limited promotions of goods in a store. xs1 or bs1 holds the remaining limit, by kind up1.
create table xltjb (
  "xx#" int not null,
  "fd" int not null,
  "up1" int,
  "xs1" numeric(12,3), -- remaining quantity, decimal chosen
  "bs1" numeric(12,3), -- remaining quantity, decimal chosen
  primary key ("xx#", "fd") -- one limited promotion per goods item and store, key chosen
);

-- Auxiliary suppliers of a supplier, numbered 1-99.
create table sc_fzhsb (
  "fbx" int not null,
  "fhs" int not null,
  "fmc" varchar(50), -- name, length chosen
  primary key ("fbx", "fhs")
);

-- Monthly ratios.
create table yblb (
  "bly" timestamp(3) not null,
  "sfl" numeric(12,6),
  primary key ("bly")
);

-- Branch store prices and stock limits of goods. fry = 10000 * sent mark + employee.
create table gfdjg (
  "fhh" int not null,
  "fdh" int not null default 0,
  "fdj" numeric(12,2),
  "fsj" numeric(12,2),
  "fry" int,
  "frq" timestamp(3),
  "fxx" int,
  "fsx" int,
  "frl" numeric(12,3),
  "frt" timestamp(3),
  "fxt" timestamp(3),
  "fz1" numeric(12,3),
  "fz2" numeric(12,3),
  "fz3" numeric(12,3),
  "fz4" numeric(12,3),
  "fjj" numeric(12,4), -- branch purchase price, decimal chosen
  primary key ("fhh", "fdh")
);

-- Four wholesale price levels of a goods item.
create table pfj4g (
  "pj1" numeric(12,4),
  "pj2" numeric(12,4),
  "pj3" numeric(12,4),
  "pj4" numeric(12,4),
  "phh" int not null,
  primary key ("phh")
);

-- Serial numbers of goods units recorded on document lines.
create table sh_djsh (
  "dhh" int,
  "dsh" varchar(25) not null,
  "ddh" int not null,
  "dd#" int not null default 0,
  "dlb" int not null,
  "drq" timestamp(3),
  primary key ("dsh", "ddh", "dd#", "dlb")
);

-- Fee items charged to suppliers. cbl = 100 * basis + count.
create table c_hsfyb (
  "chs" int not null,
  "cxm" int,
  "ckt" timestamp(3),
  "cje" numeric(12,2),
  "y_c" int,
  "cx#" int not null,
  "ckk" numeric(12,2),
  "czy" varchar(50),
  "cdh" int not null default 0,
  "cbk" numeric(12,3),
  "czd" int,
  "crt" timestamp(3),
  "cbl" int default 0,
  primary key ("chs", "cx#", "cdh")
);
-- A fee's number is unique per supplier, also when two stations add fees at the same time.
create unique index c_hsfyb_chs_cx on c_hsfyb ("chs", "cx#");

-- Partner scales (supplier deduction and rebate, customer commission), rates in thousandths.
create table hsdkb (
  "khs" int not null,
  "kje" numeric(12,2) not null,
  "kqd" int,
  "dkfl" int not null default 0,
  primary key ("khs", "kje", "dkfl")
);

-- Partner account ledger. czr and b_ pack several values in decimal digits.
create table jwltab (
  "w0" int not null, -- entry number
  "rq" timestamp(3),
  "dh" int,
  "zy" varchar(50),
  "e1" numeric(12,2),
  "e2" numeric(12,2),
  "xe" numeric(12,2),
  "jdh" int,
  "hsh" int,
  "czr" int,
  "b_" int,
  primary key ("w0") -- key chosen
);

-- Stock of goods. A goods item may have several rows: its total stock is their sum.
create table jkcxtab (
  "ks#" int not null,
  "yl" numeric(12,3) -- quantity, decimal chosen
);
create index jkcxtab_ks on jkcxtab ("ks#");

-- Wholesale prices of goods for customers.
create table s_pfsp (
  "kh#" int not null,
  "hh#" int not null,
  "pfj" numeric(12,4), -- price, decimal chosen
  primary key ("kh#", "hh#") -- key chosen
);

-- Text lines printed in report blocks, numbered per block.
create table dwwz (
  "db" int not null, -- block number, whole number chosen
  "xh" int not null, -- line number, whole number chosen
  "wz" varchar(200),
  primary key ("db", "xh") -- key chosen
);

-- Daily sales figures per goods item, kept for the monthly ratios.
create table bzsrbak (
  "rq" timestamp(3),
  "s" int, -- goods number
  "qc" numeric(14,2) -- summed value, decimal chosen
);
