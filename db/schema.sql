-- Schema of the store database: the same text runs on SQLite and PostgreSQL 15.
-- Text lengths are bytes in code page 936 (a Chinese character takes two).
-- Decimal columns carry precision 12 unless noted: the scale is the number of places kept.
-- Datetimes are timestamp(3) so that values written and read back compare equal on both backends.
-- Tables without a primary key hold rows that may legitimately repeat their identifying columns.

-- Staff: one row per employee. ybm and ygz pack several values in decimal digits.
create table jygtab (
  "yx#" integer not null,
  "xm" varchar(8),
  "ysn" integer,
  "gw#" integer,
  "xsl" integer,
  "ybz" varchar(30),
  "ybg" integer,
  "ybm" integer default 0,
  "ygz" integer default 0,
  "se" integer,
  primary key ("yx#")
);

-- Posts and their twenty permission words, one row per post and system number.
-- Rows are inserted without a column list: keep this column order.
create table jqxtab (
  "q#" integer not null,
  "qm" varchar(10),
  "q" integer default 0,
  "q1" integer default 0,
  "q2" integer default 0,
  "q3" integer default 0,
  "q4" integer default 0,
  "q5" integer default 0,
  "q6" integer default 0,
  "q7" integer default 0,
  "q8" integer default 0,
  "q9" integer default 0,
  "st" integer not null default 0,
  "x0" integer default 0,
  "x1" integer default 0,
  "x2" integer default 0,
  "x3" integer default 0,
  "x4" integer default 0,
  "x5" integer default 0,
  "x6" integer default 0,
  "x7" integer default 0,
  "x8" integer default 0,
  "x9" integer default 0,
  primary key ("q#", "st")
);

-- Permission items of each system. Every item addresses one bit of the permission words.
-- Two items may address the same bit, so the table has no key.
create table jqxmtab (
  "stm" integer not null,
  "b" integer,
  "w" integer,
  "m" varchar(40),
  "p" integer,
  "i" integer
);

-- Departments and counters: gz = department * 100 + counter.
create table jmgtab (
  "gz" integer not null,
  "ms" varchar(20),
  "tc" integer,
  "xz" integer default 0,
  "smv" numeric(12,2),
  "sds" integer,
  "mds" integer default 0,
  "bm" integer, -- major department number, whole number chosen
  primary key ("gz")
);

-- Small code lists: l_ 1 holds account kinds, periods and in/out methods, l_ 0 nature codes.
create table jm0tab (
  "l_" integer not null,
  "d_" integer not null,
  "m_" varchar(20),
  primary key ("l_", "d_")
);

-- Currencies and tender kinds with their exchange rates.
create table jhltab (
  "bz" integer not null,
  "bn" varchar(8),
  "hl" numeric(12,3),
  "ss" numeric(12,2),
  "bjf" integer,
  primary key ("bz")
);

-- Workstations: the machine bound to each station number and the employee logged on there.
create table jjwtab (
  "j#" integer not null,
  "wk#" bigint, -- unsigned 32-bit machine identity, needs more than integer
  "wk#2" smallint,
  "ms" varchar(10),
  "uig" integer default 0,
  "xsb" integer default 0,
  primary key ("j#")
);

-- Partners: suppliers 1-9999, customers 10001-19999, own store 20000, station rows 20000 + station.
create table jbrtab (
  "bx#" integer not null,
  "mc" varchar(50),
  "ltfb" varchar(40), -- contact line, length chosen
  "dz" varchar(60), -- address, length chosen
  "yb" integer, -- postal code, stored as a number
  "hw#" integer, -- whole number chosen
  "fs#" integer,
  "khzh" varchar(30), -- bank account, length chosen
  "htt" timestamp(3),
  "ys" integer, -- whole number chosen
  "bz" varchar(50), -- remark, length chosen
  "it" varchar(20), -- text, length chosen
  "tn" varchar(30), -- tax number, length chosen
  "lb" integer,
  "lxr" varchar(20), -- contact person, length chosen
  "dk" integer, -- whole number chosen
  "k2" integer, -- whole number chosen
  "bxe" numeric(12,2), -- amount, decimal chosen
  "fp" integer, -- whole number chosen
  "cz" varchar(20), -- fax number, length chosen
  "bxg" timestamp(3), -- datetime chosen
  "sdr" integer, -- whole number chosen
  "jsr" varchar(20), -- text, length chosen
  "bmm" integer, -- whole number chosen
  "df" integer, -- whole number chosen
  "gf" integer, -- whole number chosen
  "njs" integer, -- whole number chosen
  "txx" integer,
  "tsx" integer, -- whole number chosen
  "zzr" timestamp(3), -- datetime chosen
  primary key ("bx#")
);

-- Goods master.
create table jsptab (
  "sx#" integer not null,
  "tm" varchar(13),
  "dl" integer,
  "z0" varchar(13),
  "zl" integer, -- whole number chosen
  "xl" integer, -- whole number chosen
  "na" varchar(50),
  "gg" varchar(20),
  "cd" varchar(10),
  "dw" varchar(2),
  "hz" numeric(12,2),
  "jj" numeric(12,4),
  "dj" numeric(12,2),
  "lsj" numeric(12,2),
  "bp" numeric(12,4),
  "xg" integer,
  "zjt" timestamp(3),
  "xgt" timestamp(3),
  "hw" varchar(13),
  "thh" integer,
  "up" integer,
  "sx" integer,
  "xx" integer,
  "tr" integer,
  "ry" integer,
  "pp" varchar(10),
  "bzt" integer,
  "gdj" numeric(12,2), -- price, decimal chosen
  "bdj" numeric(12,2), -- price, decimal chosen
  "htj" numeric(12,4),
  "hs" integer,
  "ddh" integer, -- whole number chosen
  "yj" numeric(12,3), -- unit weight, decimal chosen
  "bt" integer, -- whole number chosen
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
  "sx#" integer not null,
  "tm" varchar(13),
  "dl" integer,
  "z0" varchar(13),
  "zl" integer, -- whole number chosen
  "xl" integer, -- whole number chosen
  "na" varchar(50),
  "gg" varchar(20),
  "cd" varchar(10),
  "dw" varchar(2),
  "hz" numeric(12,2),
  "jj" numeric(12,4),
  "dj" numeric(12,2),
  "lsj" numeric(12,2),
  "bp" numeric(12,4),
  "xg" integer,
  "zjt" timestamp(3),
  "xgt" timestamp(3),
  "hw" varchar(13),
  "thh" integer,
  "up" integer,
  "sx" integer,
  "xx" integer,
  "tr" integer,
  "ry" integer,
  "pp" varchar(10),
  "bzt" integer,
  "gdj" numeric(12,2), -- price, decimal chosen
  "bdj" numeric(12,2), -- price, decimal chosen
  "htj" numeric(12,4),
  "hs" integer,
  "ddh" integer, -- whole number chosen
  "yj" numeric(12,3), -- unit weight, decimal chosen
  "bt" integer, -- whole number chosen
  "wh" varchar(10), -- location code, length chosen
  "sz1" numeric(12,3), -- weekly sales, decimal chosen
  "sz2" numeric(12,3), -- weekly sales, decimal chosen
  "sz3" numeric(12,3), -- weekly sales, decimal chosen
  "sz4" numeric(12,3) -- weekly sales, decimal chosen
);

-- Auxiliary barcodes of goods.
create table s_sp1 (
  "sx1" integer,
  "tm1" varchar(13) not null,
  primary key ("tm1")
);
create index s_sp1_sx1 on s_sp1 ("sx1");

-- Categories: lb 1 goods, lb 4 partners, codes of 2, 4, 6 or 8 digits, two per level.
create table jlqtab (
  "c1" integer not null,
  "lqm" varchar(20),
  "lsm" varchar(100),
  "c0" integer,
  "jy1f" integer,
  "jhm" integer,
  "c_" integer default 0,
  "c" integer not null default 0,
  "lb" integer not null,
  primary key ("c1", "c", "lb")
);

-- Stored grid layouts per grid definition, sheet number, post and system.
-- Rows are inserted without a column list: keep this column order.
create table i_dzbgj (
  "gwn" integer not null,
  "dwn" varchar(40) not null, -- grid definition name, length chosen
  "cdn" integer not null,
  "msr" varchar(8000), -- layout text of the widest grid, length chosen
  "stn" integer not null,
  "abc" integer not null,
  primary key ("gwn", "stn", "dwn", "cdn", "abc")
);

-- Short messages to staff, one row per recipient. A message is (tzy, tzt), which may repeat.
-- Rows are inserted without a column list: keep this column order.
create table tzygb (
  "tzy" integer not null,
  "tzb" integer default 0,
  "tzt" timestamp(3) not null,
  "tz" varchar(32767), -- long message text
  "fxr" integer,
  "fd0" integer
);
create index tzygb_tzy on tzygb ("tzy");

-- Staff responsibility scopes: employee, kind 0-6, code of that kind.
create table hszsl (
  "hsz" integer not null,
  "hsl" integer not null,
  "hlb" integer not null,
  primary key ("hsz", "hsl", "hlb")
);

-- Limited promotions of goods in a store. xs1 or bs1 holds the remaining limit, by kind up1.
create table xltjb (
  "xx#" integer not null,
  "fd" integer not null,
  "up1" integer,
  "xs1" numeric(12,3), -- remaining quantity, decimal chosen
  "bs1" numeric(12,3), -- remaining quantity, decimal chosen
  primary key ("xx#", "fd") -- one limited promotion per goods item and store, key chosen
);

-- Auxiliary suppliers of a supplier, numbered 1-99.
create table sc_fzhsb (
  "fbx" integer not null,
  "fhs" integer not null,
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
  "fhh" integer not null,
  "fdh" integer not null default 0,
  "fdj" numeric(12,2),
  "fsj" numeric(12,2),
  "fry" integer,
  "frq" timestamp(3),
  "fxx" integer,
  "fsx" integer,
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
  "phh" integer not null,
  primary key ("phh")
);

-- Serial numbers of goods units recorded on document lines.
create table sh_djsh (
  "dhh" integer,
  "dsh" varchar(25) not null,
  "ddh" integer not null,
  "dd#" integer not null default 0,
  "dlb" integer not null,
  "drq" timestamp(3),
  primary key ("dsh", "ddh", "dd#", "dlb")
);

-- Fee items charged to suppliers. cbl = 100 * basis + count.
create table c_hsfyb (
  "chs" integer not null,
  "cxm" integer,
  "ckt" timestamp(3),
  "cje" numeric(12,2),
  "y_c" integer,
  "cx#" integer not null,
  "ckk" numeric(12,2),
  "czy" varchar(50),
  "cdh" integer not null default 0,
  "cbk" numeric(12,3),
  "czd" integer,
  "crt" timestamp(3),
  "cbl" integer default 0,
  primary key ("chs", "cx#", "cdh")
);

-- Partner scales (supplier deduction and rebate, customer commission), rates in thousandths.
create table hsdkb (
  "khs" integer not null,
  "kje" numeric(12,2) not null,
  "kqd" integer,
  "dkfl" integer not null default 0,
  primary key ("khs", "kje", "dkfl")
);

-- Partner account ledger. czr and b_ pack several values in decimal digits.
create table jwltab (
  "w0" integer not null, -- entry number
  "rq" timestamp(3),
  "dh" integer,
  "zy" varchar(50),
  "e1" numeric(12,2),
  "e2" numeric(12,2),
  "xe" numeric(12,2),
  "jdh" integer,
  "hsh" integer,
  "czr" integer,
  "b_" integer,
  primary key ("w0") -- key chosen
);

-- Stock of goods. A goods item may have several rows: its total stock is their sum.
create table jkcxtab (
  "ks#" integer not null,
  "yl" numeric(12,3) -- quantity, decimal chosen
);
create index jkcxtab_ks on jkcxtab ("ks#");

-- Wholesale prices of goods for customers.
create table s_pfsp (
  "kh#" integer not null,
  "hh#" integer not null,
  "pfj" numeric(12,4), -- price, decimal chosen
  primary key ("kh#", "hh#") -- key chosen
);

-- Text lines printed in report blocks, numbered per block.
create table dwwz (
  "db" integer not null, -- block number, whole number chosen
  "xh" integer not null, -- line number, whole number chosen
  "wz" varchar(200),
  primary key ("db", "xh") -- key chosen
);

-- Daily sales figures per goods item, kept for the monthly ratios.
create table bzsrbak (
  "rq" timestamp(3),
  "s" integer, -- goods number
  "qc" numeric(14,2) -- summed value, decimal chosen
);
