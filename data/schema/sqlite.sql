-- Schema of the VAD database, embedded-file form (SQLite).
-- The server form is data/schema/postgresql.sql; both hold the same tables and columns.
-- Dates are ISO texts "yyyy-mm-dd" (timestamps "yyyy-mm-dd hh:mm:ss"), Booleans 1/0.

CREATE TABLE tblEst (
  EstSN INTEGER PRIMARY KEY AUTOINCREMENT,
  EstID TEXT,
  EstName TEXT,
  EstSICcode TEXT,
  EstSICdesc TEXT,
  FirstName TEXT,
  LastName TEXT,
  Addr1 TEXT,
  Addr2 TEXT,
  Addr3 TEXT,
  Dist TEXT,
  Prov TEXT,
  ZipCode TEXT,
  Phone TEXT,
  CellPhone TEXT,
  Fax TEXT,
  Email TEXT,
  WNO TEXT,
  SampleGroup INTEGER,
  EstStatus INTEGER,
  Country TEXT,
  Updated TIMESTAMP,
  "user" TEXT,
  "user_machine" TEXT,
  GeographicCode TEXT,
  EstNote TEXT
);

CREATE TABLE tblEstWeight (
  EstSN INTEGER NOT NULL,
  "date" DATE,
  EstWeight DOUBLE,
  EstAdjWeight DOUBLE
);
CREATE INDEX ix_tblEstWeight_EstSN ON tblEstWeight (EstSN);

CREATE TABLE tblProd (
  EstSN INTEGER NOT NULL,
  "code" TEXT NOT NULL,
  ProdSN INTEGER,
  "group" INTEGER,
  IsProd BOOLEAN,
  "desc" TEXT,
  "unit" TEXT,
  Excl_imputation BOOLEAN DEFAULT 0,
  Last_Updated DATE,
  ProdNote TEXT,
  UNIQUE (EstSN, "code")
);

CREATE TABLE tblProdWeight (
  EstSN INTEGER NOT NULL,
  "code" TEXT NOT NULL,
  "date" DATE,
  Weight DOUBLE,
  Share DOUBLE
);
CREATE INDEX ix_tblProdWeight_key ON tblProdWeight (EstSN, "code", "date");

CREATE TABLE tblPrice (
  EstSN INTEGER NOT NULL,
  "code" TEXT NOT NULL,
  "date" DATE NOT NULL,
  Value1 DOUBLE,
  Value1_Flag TEXT,
  Value2_Flag TEXT,
  Updated TIMESTAMP,
  UNIQUE (EstSN, "code", "date")
);
CREATE INDEX ix_tblPrice_date ON tblPrice ("date");

CREATE TABLE tblReport (
  EstSN INTEGER,
  CompileMethod INTEGER,
  ImputeFormula INTEGER,
  ISIC TEXT,
  Digit INTEGER,
  "code" TEXT,
  "description" TEXT,
  Report_Date TIMESTAMP,
  Report_By TEXT,
  Computer_Name TEXT,
  Curr_Date DATE,
  Prev_Date DATE,
  Base_Date DATE,
  STPR DOUBLE,
  DIZ DOUBLE,
  UpdateWeight DOUBLE,
  STPR_Flag TEXT,
  UpdateWeight_Flag TEXT,
  PPI_Flag TEXT
);
CREATE INDEX ix_tblReport_set ON tblReport (Curr_Date, ImputeFormula, CompileMethod);

-- What the making of each clone copied, a row for each row copied (CopyOf names its
-- table) and one for the clone's own tblProd row, which marks the code a clone. A
-- rename moves them with the code.
CREATE TABLE tblClone (
  EstSN INTEGER NOT NULL,
  "code" TEXT NOT NULL,
  Source TEXT NOT NULL,
  CopyOf TEXT NOT NULL,
  "date" DATE,
  CompileMethod INTEGER,
  ImputeFormula INTEGER,
  Stamp TIMESTAMP
);
CREATE INDEX ix_tblClone_key ON tblClone (EstSN, "code");

CREATE TABLE tblItemWeight (
  ItemCode TEXT,
  ItemDesc TEXT,
  ItemLevel INTEGER,
  Area TEXT,
  Weight DOUBLE,
  WeightDate DATE,
  ItemSeq INTEGER
);

CREATE TABLE tblArea (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  AreaCode TEXT,
  AreaDesc TEXT
);

CREATE TABLE tblCountry (
  cty_code TEXT,
  display_name TEXT
);

CREATE TABLE tblICPSPD (
  ID INTEGER,
  OCode TEXT,
  CCode TEXT,
  Digit INTEGER,
  OTitle TEXT,
  ONote TEXT,
  CTitle TEXT,
  CNote TEXT,
  SPD TEXT,
  STitle TEXT
);

CREATE TABLE tblISIC (
  code1 TEXT,
  "code" TEXT,
  "description" TEXT
);

CREATE TABLE tblCountryVCode (
  vCode TEXT,
  vParent TEXT,
  vDesc TEXT,
  IsActive BOOLEAN
);

CREATE TABLE tblUserDef (
  ID INTEGER,
  "code" TEXT,
  Digit INTEGER,
  "description" TEXT
);

CREATE TABLE tblCPA (
  "code" TEXT,
  digit INTEGER,
  "description" TEXT
);

CREATE TABLE tblCPC (
  "code" TEXT,
  digit INTEGER,
  "description" TEXT,
  ID INTEGER
);

CREATE TABLE Version (
  DBVersion INTEGER
);
