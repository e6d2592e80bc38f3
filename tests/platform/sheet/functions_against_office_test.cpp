/*
 * Turns the lines of a text table into cases, has a Python script write their formulas into one
 * workbook, lets sheet-bench and LibreOffice each recompute that workbook into a file of its own,
 * and compares the two sets of results row by row. A case is known only by its place: its position
 * in the list becomes its row in column A and its index in both result arrays, so no step may
 * reorder or drop an entry. Results and hand-worked values share one form, a type tag with a
 * value, so one comparison serves both. Each step needs files written earlier, and a failed
 * preparation ends the test before anything is compared.
 */
#include "tests/support/libreoffice_runner.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/typed_values.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The worksheet's functions against LibreOffice's: a table of formulas over a workbook of
// numbers, texts, empty cells, errors, ranges and other sheets, recomputed by the
// program's headless mode (sheet-bench --recompute) and by LibreOffice, each result read
// back by openpyxl. Where a line gives a value after "→", worked out by hand, both must
// give it. Where the two spreadsheet programs part (LibreOffice takes TRUE for
// the number 1, writes an invalid argument as #VALUE! where the other gives #NUM!), the
// worksheet keeps the other's rule and the case is worked out by hand elsewhere
// (functions_by_hand_test.cpp).

namespace {

// One formula a line, with the value it gives after "→" (a number, a text in quotes, TRUE or
// FALSE, an error) or without; a line of "--" names the part of the table that follows.
// Functions newer than the ".xlsx" format are written as its files write them ("_xlfn.").
const char Cases[] = R"CASES(
-- operators and comparisons
=1+2*3
=(1+2)*3
=2^3^2
=-2^2
=-(2+3)
=2^-1
=10/4
=10-5-2
=100/10/2
=7-2*3
=5%
=5%*10
=50%%
=10%+5
=1.5E-3*2
=1E3
=.5
="x""y"
=1+2&3
=1&2+3
=1=1
=1<>1
=3>2=TRUE
=0.1+0.2-0.3
=0.1+0.2=0.3
=0.3=0.1*3
=1/3*3=1
=1-0.9-0.1
=3*1.1
=(0.1+0.2)*10
=1=1.0000000000000002
=1<"a"
="a"="A"
="a"<>"A"
="A"<"a"
="b">"A"
="apple"<"Apricot"
="1"=1
="10">9
=Data!B4=0
=Data!B4=""
=Data!B4<1
=TRUE+1
=1+"1"+TRUE
="3"+1
=" 3 "+1
="1e3"+1
="1,000"+1
=""+1
="a"+1
=-"2"
=+"a"
=--"4"
=2*"3"
="2"^"3"
=NOT(1=2)
=(1<2)+(2<1)
=("a"<"b")*1
-- references, ranges and other sheets
=H1+H2
=H1*I3
=H1+H3
=H4+1
=H4&"x"
=LEN(H4)
=Data!B1+Data!B2
=Data!A1&" "&Data!A2
=Data!B1&Data!C1
=Data!B1/Data!B4
=Data!B1/Data!A1
=Data!C2+1
='Item weights'!D2*2
='item weights'!D2+'Item weights'!E2
=Data!A1:A3
=Data!B1:B2+1
=J1:J5*2
-- errors and how they go on
=1/0
=#N/A
=#DIV/0!=1
=1/0+NA()
=NA()+1/0
="abc"&1/0
=-Data!E1
=Data!E1*0
=Data!E2
=Data!E7
=Data!E8
=SUM(1/0,NA())
=SUM(Data!E1:E2)
=MAX(Data!E1,1)
=IF(Data!E2,1,2)
=ISERROR(#DIV/0!)
=ISERROR(Data!E3+1)
=Data!E3+1
=LEN(Data!E1)
=ROUND(Data!E2,1)
=COUNTIF(Data!E1:E8,"#N/A")
=COUNTIF(Data!E1:E8,"#DIV/0!")
=SUMIF(Data!B1:B2,">15",Data!E1:E2)
=VLOOKUP("Rice",Data!A1:E3,5,FALSE)
=MATCH(Data!E1,Data!B1:B3,0)
=INDEX(Data!E1:E8,2)
-- ROUND, ROUNDUP, ROUNDDOWN, INT, TRUNC
=ROUND(2.675,2)
=ROUND(1.005,2)
=ROUND(-1.005,2)
=ROUND(-2.5,0)
=ROUND(0.5,0)
=ROUND(-0.5,0)
=ROUND(1.45,1)
=ROUND(1.55,1)
=ROUND(0.285,2)
=ROUND(5.015,2)
=ROUND(1234.5678,2)
=ROUND(1234.5678,-2)
=ROUND(12.5,-1)
=ROUND(-12.5,-1)
=ROUND(1.0049999999999999,2)
=ROUND(1E+300,2)
=ROUND(1.5)
=ROUND(SUM(Data!B1:B6)/7,3)
=ROUND(AVERAGE(Data!C1:C8),2)
=ROUND('Item weights'!D2/3,2)
=ROUND(H1/7,4)
=ROUNDUP(0.1*3,1)
=ROUNDUP(-1.21,1)
=ROUNDUP(1.21,-1)
=ROUNDUP(2.0000000001,0)
=ROUNDUP(Data!C1*3.333,2)
=ROUNDUP(-0.0000001,2)
=ROUNDDOWN(-2.55,1)
=ROUNDDOWN(1.99,0)
=ROUNDDOWN(2.9999999999,0)
=ROUNDDOWN(-Data!C1*3.333,2)
=INT(-2.5)
=INT(-0.5)
=INT(5)
=INT("3.7")
=INT(2.9999999999999996)
=INT(Data!C4)
=TRUNC(-2.7)
=TRUNC(1.99,1)
=TRUNC(-1.99,-1)
=TRUNC(2.675,2)
=TRUNC(-0.5)
-- ABS, MOD, POWER, SQRT, EXP, LN, LOG10, SIGN
=ABS(-3)
=ABS("-2")
=ABS(Data!C4)
=MOD(-7,3)
=MOD(7,-3)
=MOD(5.5,2)
=MOD(-5.5,2)
=MOD(10,3)
=MOD(-10,3)
=MOD(2.5,0.5)
=MOD(7.5,2.5)
=MOD(0.3,0.1)
=MOD(10,3.3)
=MOD(1,0)
=MOD(Data!B3,Data!C3)
=POWER(2,10)
=POWER(2,0.5)
=POWER(10,-2)
=POWER(0,2)
=POWER(2,1024)
=2^0.5
=SQRT(2)
=SQRT("4")
=SQRT(Data!B5)
=EXP(1)
=EXP(-1)
=EXP(710)
=1E308*10
=LN(10)
=LN(EXP(2))
=LN("x")
=LOG10(1000)
=LOG10(0.001)
=SIGN(-3)
=SIGN(0)
=SIGN(-0.001)
=SIGN(Data!C2)
-- SUM, PRODUCT, AVERAGE, COUNT, COUNTA, COUNTBLANK
=SUM(Data!B1:B8)
=SUM(Data!C1:C8)
=SUM(Data!A1:D8)
=SUM(Data!B:B)
=SUM(Data!A:A)
=SUM(Data!1:1)
=SUM(Data!B1:B3,Data!B2:B4)
=SUM(TRUE,1)
=SUM(Data!E3,1)
=SUM()
=SUM(1,2,3)*PI()
=SUM(H1:J5)
=SUM('Item weights'!D2:E6)
=SUM(INDEX(Data!B1:C8,0,1))
=SUM(INDEX(Data!B1:C8,2,0))
=SUM(IF(Data!B1>5,Data!B1:B3,Data!C1:C3))
=SUM(Data!B1:B3*2)
=PRODUCT(Data!B1:B3)
=PRODUCT(Data!B1:C3)
=PRODUCT(2,3,0.5)
=PRODUCT(Data!A1:A3)
=AVERAGE(Data!B1:B8)
=AVERAGE(Data!B1:B6,100)
=AVERAGE(Data!B1:B6,Data!C1:C6)
=AVERAGE(TRUE,3)
=AVERAGE(Data!A1:A3)
=AVERAGE(Data!D1:D2)
=AVERAGE('Item weights'!D2:D6)
=COUNT(Data!A1:D8)
=COUNT("3",1,"a")
=COUNT(Data!A1:D8,1,"x")
=COUNT(Data!B:B)
=COUNT()
=COUNTA(Data!A1:E8)
=COUNTA(Data!A1:D8,"",1)
=COUNTA(Data!D4)
=COUNTA(Data!A:A)
=COUNTA(Data!E1:E4)
=COUNTBLANK(Data!A1:E8)
=COUNTBLANK(Data!E3)
=COUNTBLANK(Data!A1:D8)
=COUNTBLANK(H1:J5)
-- MIN, MAX, MEDIAN, STDEV, STDEVP, VAR
=MIN(Data!A1:A3)
=MIN(Data!B1:C8)
=MIN(Data!C1:C8,5)
=MIN(Data!B:B)
=MAX(Data!C1:C8)
=MAX(Data!B1:C8,-100)
=MAX(Data!B:B)
=MAX(TRUE,0)
=MAX(Data!A5,1)
=MAX('Item weights'!D2:E6)
=MAX(H1:H5)-MIN(H1:H5)
=MEDIAN(1,2,3,4)
=MEDIAN(3,1,2)
=MEDIAN(Data!B1:B8)
=MEDIAN(Data!B1:C8)
=MEDIAN(1,2,"x")
=STDEV(1,2,3,4)
=STDEV(1)
=STDEV(Data!B1:B8)
=STDEV(Data!B1:C8)
=STDEV(0.1,0.2,0.3)
=STDEVP(1,2,3,4)
=STDEVP(Data!B1:B8)
=STDEVP(Data!B1:C8)
=VAR(2,4,4,4,5,5,7,9)
=VAR(Data!C1:C8)
=VAR(Data!B1:C8)
=VAR(1.1,2.2,3.3,4.4)
=VAR(1)
-- IF, AND, OR, NOT, IFERROR, ISBLANK, ISNUMBER, ISTEXT, ISERROR
=IF(Data!E4,"y","n")
=IF(0,1)
=IF(1,,2)
=IF("TRUE",1,2)
=IF("x",1,2)
=IF(Data!B4,1,2)
=IF(Data!A1,1,2)
=IF(SUM(Data!B1:B3)>50,"big","small")
=IF(ISBLANK(Data!B4),"blank",Data!B4)
=IF(ISTEXT(Data!C6),"text","num")
=IF(AND(Data!B1>5,Data!B2>5),"both","not")
=IF(OR(Data!B1>15,Data!B2>15),1,0)
=IF(NOT(Data!B1=10),"x","y")
=IF(H1>H2,H1,H2)
=IF(TRUE,)
=IF(FALSE,1,)
=AND("TRUE")
=AND(1,0)
=AND(TRUE,"x")
=AND("x")
=AND(Data!A1:A2)
=AND(Data!B1:B8)
=AND(1<2,2<3,3<4)
=OR(Data!B1:B3)
=OR(Data!D1:D8)
=OR(Data!E1,TRUE)
=OR(1>2,"a"="b")
=NOT(0)
=NOT("x")
=NOT(Data!B4)
=IFERROR(Data!E1,"err")
=IFERROR(#N/A,1)
=IFERROR(Data!B4,1)
=IFERROR("",1)
=IFERROR(VALUE("x"),-1)
=IFERROR(Data!E1*0,"div")
=IFERROR(VLOOKUP("zz",Data!A1:B8,2,FALSE),"none")
=IFERROR(H1/H4,0)
=ISBLANK(Data!E3)
=ISBLANK(Data!D4)
=ISBLANK(Data!C2)
=ISBLANK(H4)
=ISBLANK(Data!A1:A3)
=ISNUMBER(Data!A5)
=ISNUMBER("3")
=ISNUMBER(Data!B1)
=ISNUMBER(Data!E5)
=ISTEXT(Data!A5)
=ISTEXT(Data!C2)
=ISTEXT(3)
=ISTEXT(Data!E3)
=ISERROR(Data!E2)
=ISERROR(Data!A1)
=IF(ISERROR(MATCH("Maize",Data!A1:A8,0)),"no","yes")
-- SUMIF, COUNTIF, AVERAGEIF, SUMIFS, COUNTIFS, SUMPRODUCT
=SUMIF(Data!B1:B8,">20")
=SUMIF(Data!A1:A8,"rice",Data!B1:B8)
=SUMIF(Data!A1:A8,"r*",Data!B1:B8)
=SUMIF(Data!A1:A8,"rice",Data!B1)
=SUMIF(Data!A1:A8,"<>rice",Data!B1:B8)
=SUMIF(Data!C1:C8,"<0")
=SUMIF(Data!B1:B8,">20",Data!C1:C8)
=SUMIF(Data!A1:A8,"",Data!B1:B8)
=SUMIF(Data!A:A,"",Data!B:B)
=SUMIF(Data!A:A,"*a*",Data!B:B)
=SUMIF('Item weights'!A2:A6,"01*",'Item weights'!D2:D6)
=SUMIF('Item weights'!A2:A6,"01.1.?",'Item weights'!E2:E6)
=SUMIF(H1:H5,">3",J1:J5)
=COUNTIF(Data!A1:A8,"5")
=COUNTIF(Data!A1:A8,5)
=COUNTIF(Data!A1:A8,"Rice")
=COUNTIF(Data!A1:A8,"RICE")
=COUNTIF(Data!A1:A8,"?ice")
=COUNTIF(Data!A1:A8,"r?ce")
=COUNTIF(Data!A1:A8,"*")
=COUNTIF(Data!A1:A8,"~*")
=COUNTIF(Data!A1:A8,"<>rice")
=COUNTIF(Data!A1:A8,">m")
=COUNTIF(Data!A1:A8,">5")
=COUNTIF(Data!A1:A8,"<=5")
=COUNTIF(Data!A1:A8,"Apricot*")
=COUNTIF(Data!D1:D8,"<>a")
=COUNTIF(Data!D1:D8,"")
=COUNTIF(Data!D1:D8,"=")
=COUNTIF(Data!D1:D8,"<>")
=COUNTIF(Data!D1:D8,">b")
=COUNTIF(Data!D1:D8,"A~*")
=COUNTIF(Data!D1:D8,"b~?")
=COUNTIF(Data!D1:D8,7)
=COUNTIF(Data!D1:D8,"7")
=COUNTIF(Data!B1:B8,">"&Data!B2)
=COUNTIF(Data!B1:B8,Data!B2)
=COUNTIF(Data!B1:B8,"<>20")
=COUNTIF(Data!B1:B8,"=20")
=COUNTIF(Data!B1:B8,"20")
=COUNTIF(Data!B1:B8,">=2E1")
=COUNTIF(Data!B1:B8,">=20")
=COUNTIF(Data!C1:C8,"<1")
=COUNTIF(Data!E1:E4,TRUE)
=COUNTIF(Data!E1:E8,"")
=COUNTIF(Data!E1:E8,"=")
=COUNTIF(Data!E1:E8,"<>")
=COUNTIF(Data!A:A,"<>rice")
=COUNTIF(Data!A:A,"")
=COUNTIF(Data!F1:F4,">"&DATE(2023,6,1))
=COUNTIF(Data!F1:F4,"<2024-01-01")
=COUNTIF(H1:J5,">2")
=COUNTIF(Data!C1:C8,Data!B4)
=COUNTIF(Data!B1:B8,">="&Data!B4)
=SUMIF(Data!A1:A8,Data!A1,Data!B1:B8)
=COUNTIF(Data!A1:A8,"=5")
=COUNTIF(Data!A1:A8,"<>5")
=SUMPRODUCT(Data!B1:B8*(Data!A1:A8<>""))
=AVERAGEIF(Data!B1:B8,">15")
=AVERAGEIF(Data!B1:B8,">100")
=AVERAGEIF(Data!A1:A8,"*",Data!B1:B8)
=AVERAGEIF('Item weights'!A2:A6,"01*",'Item weights'!D2:D6)
=SUMIFS(Data!B1:B8,Data!A1:A8,"*e*",Data!B1:B8,"<30")
=SUMIFS(Data!B1:B8,Data!A1:A8,"rice")
=SUMIFS(Data!B:B,Data!A:A,"<>rice",Data!C:C,">=0")
=SUMIFS('Item weights'!E2:E6,'Item weights'!A2:A6,"01*",'Item weights'!D2:D6,">5")
=COUNTIFS(Data!A1:A8,"<>",Data!C1:C8,">0")
=COUNTIFS(Data!B1:B8,">10",Data!B1:B8,"<50")
=COUNTIFS(Data!A1:A8,"*",Data!B1:B5,">0")
=COUNTIFS(Data!A:A,"",Data!B:B,"")
=SUMPRODUCT(Data!B1:B3,Data!C1:C3)
=SUMPRODUCT((Data!B1:B8>15)*1)
=SUMPRODUCT(--(Data!A1:A8="rice"),Data!B1:B8)
=SUMPRODUCT(Data!A1:A3,Data!B1:B3)
=SUMPRODUCT(Data!B1:B3,Data!B1:B2)
=SUMPRODUCT(Data!B1:B8)
=SUMPRODUCT(ROUND(Data!C1:C3,0))
=SUMPRODUCT(IF(Data!B1:B8>15,1,0))
=SUMPRODUCT(Data!B1:B2,Data!E1:E2)
=SUMPRODUCT(Data!C1:C8*1)
=SUMPRODUCT((Data!A1:A8="rice")*Data!B1:B8)
=SUMPRODUCT(LEN(Data!A1:A8))
=SUMPRODUCT(ISBLANK(Data!A1:A8)*1)
=SUMPRODUCT((Data!B1:B8>10)*(Data!B1:B8<50))
=SUMPRODUCT(ISNUMBER(Data!C1:C8)*Data!C1:C8)
=SUMPRODUCT('Item weights'!D2:D6,'Item weights'!E2:E6)
=SUMPRODUCT((LEFT('Item weights'!A2:A6,2)="01")*ISNUMBER('Item weights'!D2:D6),'Item weights'!D2:D6)
-- VLOOKUP, HLOOKUP, INDEX, MATCH
=VLOOKUP("rice",Data!A1:C8,2,FALSE)
=VLOOKUP("zzz",Data!A1:C8,2,FALSE)
=VLOOKUP(25,Data!B1:C6,2)
=VLOOKUP("r*",Data!A1:C8,2,0)
=VLOOKUP("Maize",Data!A1:C8,3,FALSE)
=VLOOKUP(5,Data!B1:C6,2)
=VLOOKUP(100,Data!B1:C6,2,TRUE)
=VLOOKUP(Data!B4,Data!B1:C8,2,FALSE)
=VLOOKUP(Data!A3,Data!A1:D8,4,FALSE)
=VLOOKUP("rice",Data!A:C,2,FALSE)
=VLOOKUP("01.2.1",'Item weights'!A1:E6,5,FALSE)
=VLOOKUP("01.1.2",'Item weights'!A:E,4,0)
=VLOOKUP("Maize",Data!A1:C8,0,FALSE)
=HLOOKUP(20,Data!B1:C6,2,FALSE)
=HLOOKUP(10,Data!B1:C3,3,FALSE)
=HLOOKUP(3,Data!B1:C3,2)
=HLOOKUP("b",Data!D1:D6,3,FALSE)
=HLOOKUP(2.5,Data!C1:D3,2,FALSE)
=HLOOKUP("AR02",'Item weights'!D1:E6,5,FALSE)
=INDEX(Data!A1:C6,3,2)
=INDEX(Data!B1:B6,2)
=INDEX(Data!A1:C1,2)
=INDEX(Data!A1:C6,2,0)
=INDEX(Data!A1:C6,4,2)
=INDEX(Data!A1:C6,-1,1)
=INDEX(Data!A1:D8,MATCH("Maize",Data!A1:A8,0),3)
=INDEX(Data!A1:D8,MATCH(30,Data!B1:B8,0),MATCH("apple",Data!A3:D3,0))
=INDEX('Item weights'!A1:E6,MATCH(21,'Item weights'!D1:D6,0),3)
=MATCH(30,Data!B1:B6,0)
=MATCH(35,Data!B1:B6)
=MATCH("APPLE",Data!D1:D6,0)
=MATCH(25,Data!B1:B3,1)
=MATCH(5,Data!B1:B3,1)
=MATCH("a*",Data!D1:D6,0)
=MATCH("zz",Data!D1:D6,0)
=MATCH(Data!B4,Data!B1:B6,0)
=MATCH(TRUE,Data!E1:E4,0)
=MATCH(4,Data!C1:C3,0)
=MATCH(40,Data!B1:B6,1)
=MATCH(60,Data!B1:B6)
=MATCH(0,Data!B1:B6)
=MATCH(1,(Data!B1:B6>25)*1,0)
=MATCH("Rice",Data!A1:C1,0)
=MATCH("5",Data!A1:A8,0)
=VLOOKUP("5",Data!A1:B8,2,FALSE)
=VLOOKUP(5,Data!A1:B8,2,FALSE)
-- LEFT, RIGHT, MID, LEN, TRIM, UPPER, LOWER, CONCATENATE
=LEFT("Rice",2)
=LEFT(1/3,4)
=LEFT("abc",-1)
=LEFT("abc",0)
=LEFT(123.45,3)
=LEFT(Data!B1)
=LEFT('Item weights'!A2,4)
=RIGHT("Rice")
=RIGHT("abc",5)
=RIGHT(Data!C1,2)
=MID("Rice",2,10)
=MID("Rice",0,1)
=MID("abc",5,1)
=MID("abc",2,-1)
=MID(Data!A2,2,3)
=LEN(1/3)
=LEN(Data!B4)
=LEN(Data!C1)
=LEN(Data!E3)
=LEN(Data!A8)
=TRIM("  a   b  ")
=TRIM(" ")
=TRIM(Data!A8)
=TRIM(CONCATENATE(" ",Data!A1,"  ",Data!A2," "))
=UPPER("aé")
=UPPER(Data!A1)
=LOWER("ÀB")
=LOWER(Data!D7)
=CONCATENATE("a",1,"b")
=CONCATENATE(Data!A1,"-",Data!B1)
=CONCATENATE(Data!A1:A3)
=CONCATENATE(1.5,"|",-0.25)
=1&""
=0.1+0.2&""
=Data!B7&"|"&Data!C7
-- TEXT, VALUE, REPT, SUBSTITUTE, FIND, SEARCH
=TEXT(1234.567,"#,##0.00")
=TEXT(0.25,"0%")
=TEXT(45000,"dd/mm/yyyy")
=TEXT(45000,"yyyy-mm-dd")
=TEXT(-1234.5,"#,##0.00")
=TEXT(3.14159,"0.000")
=TEXT(0.5,"0.0%")
=TEXT(1234,"0")
=TEXT(45000.75,"hh:mm")
=TEXT(45000,"mmmm d, yyyy")
=TEXT(45000,"ddd")
=TEXT(45000,"dddd")
=TEXT(45000,"d mmm yyyy")
=TEXT(45000,"mm-dd-yy")
=TEXT(45000.5,"yyyy-mm-dd hh:mm")
=TEXT("abc","0.00")
=TEXT(12,"General")
=TEXT(1234567.891,"#,##0")
=TEXT(0.125,"0.00%")
=TEXT(-5,"0.0")
=TEXT(7,"00")
=TEXT(1.5,"#.##")
=TEXT(1234.5,"$#,##0.00")
=TEXT(0,"0.00")
=TEXT(2.5,"0")
=TEXT(-2.5,"0")
=TEXT(Data!F1,"dd/mm/yyyy")
=TEXT('Item weights'!D2,"0.0")
=UPPER(TEXT(45000,"mmm"))
=VALUE("12%")
=VALUE(" 12 ")
=VALUE("1,234.5")
=VALUE("abc")
=VALUE("1e3")
=VALUE("2024-01-15")
=VALUE("$5")
=VALUE("-1.5e2")
=VALUE("(5)")
=VALUE(5)
=VALUE(Data!A5)+1
=VALUE(RIGHT("abc12",2))
=REPT("ab",3)
=REPT("a",0)
=REPT("a",-1)
=REPT("a",2.9)
=REPT("-",LEN(Data!A2))
=SUBSTITUTE("aaa","a","b",2)
=SUBSTITUTE("abcabc","bc","X")
=SUBSTITUTE("abc","","X")
=SUBSTITUTE("abc","b","X",0)
=SUBSTITUTE("abc","b","X",5)
=SUBSTITUTE(Data!A1,"i","I")
=SUBSTITUTE('Item weights'!A2,".","")
=FIND("c","abcabc",4)
=FIND("C","abc")
=FIND("a","abc",0)
=FIND("a","abc",4)
=FIND("i",Data!A1,3)
=FIND(".",'Item weights'!A2)
=SEARCH("C","abc")
=SEARCH("b*c","abbbc")
=SEARCH("?c","abcabc")
=SEARCH("~*","a*b")
=SEARCH("x","abc")
=SEARCH("ce",Data!A1)
=SEARCH("R?C",Data!A1)
-- DATE, YEAR, MONTH, DAY, TODAY, NOW, WEEKDAY
=DATE(2024,2,30)
=DATE(2024,13,1)
=DATE(2024,0,1)
=DATE(2024,1,0)
=DATE(2024,-1,1)
=DATE(99,1,1)
=DATE(2024.9,1.9,1.9)
=DATE(2024,1,31)+1
=DATE(2024,2,29)
=DATE(2023,2,29)
=DATE(2024,12,31)-DATE(2024,1,1)
=DATE(2024,5,17)=VALUE("2024-05-17")
=YEAR(45000)
=MONTH(45000)
=DAY(45000)
=YEAR(DATE(2024,5,17))
=MONTH(DATE(2024,5,17))
=DAY(DATE(2024,5,17))
=YEAR(45000.999)
=MONTH(45000.9)
=DAY("2024-03-05")
=YEAR("2024-03-05")
=YEAR(Data!F1)
=MONTH(Data!F3)
=DAY(Data!F4)
=MONTH(45000)+DAY(45000)
=WEEKDAY(45000)
=WEEKDAY(45000,2)
=WEEKDAY(45000,3)
=WEEKDAY(45000,11)
=WEEKDAY(DATE(2024,5,17))
=WEEKDAY(DATE(2024,5,19),2)
=WEEKDAY(DATE(2024,5,19),3)
=WEEKDAY(DATE(2024,5,19),17)
=WEEKDAY(DATE(2024,5,19),12)
=WEEKDAY(Data!F2)
=TODAY()=INT(NOW())
=YEAR(TODAY())>2020
=NOW()-TODAY()<1
=TODAY()-DATE(2020,1,1)>0
=NOW()>=TODAY()
-- SUMSQ, GEOMEAN, HARMEAN, VARP, DEVSQ, AVEDEV
=SUMSQ(3,4) → 25
=SUMSQ(Figures!B1:B4) → 85
=SUMSQ(Figures!A9,Data!D1:D3) → 0
=GEOMEAN(2,8) → 4
=GEOMEAN(Figures!B1:B4) → 2.8284271247461903
=GEOMEAN(Figures!A1:A9) → 2.995345169980803
=HARMEAN(1,2,4) → 1.7142857142857142
=HARMEAN(Figures!B1:B4) → 2.1333333333333333
=VARP(2,4,4,4,5,5,7,9) → 4
=VARP(Figures!A1:A8) → 6.609375
=VARP(Data!B1:B3)*3 → 200
=DEVSQ(2,4,4,4,5,5,7,9) → 32
=DEVSQ(Figures!A1:A9) → 52.875
=AVEDEV(2,4,4,4,5,5,7,9) → 1.5
=AVEDEV(Figures!A1:A8) → 2.125
=AVEDEV(Data!C1:C8) → 1.5777777777777777
-- LARGE, SMALL, RANK, PERCENTILE, QUARTILE, MODE
=LARGE(Figures!A1:A8,1) → 9
=LARGE(Figures!A1:A8,3) → 5
=LARGE(Figures!A1:A9,8) → 1
=LARGE(Data!B1:B8,2) → 40
=SMALL(Figures!A1:A8,2) → 1
=SMALL(Figures!A1:A8,3) → 2
=SMALL(Data!C1:C8,1) → -1.5
=RANK(1,Figures!A1:A8) → 7
=RANK(1,Figures!A1:A8,1) → 1
=RANK(2,Figures!A1:A8,1) → 3
=RANK(9,Figures!A1:A8) → 1
=RANK(6,Figures!A1:A8) → 2
=RANK(Data!B7,Data!B1:B8) → 5
=PERCENTILE(Figures!A1:A8,0.3) → 2.1
=PERCENTILE(Figures!A1:A8,0) → 1
=PERCENTILE(Figures!A1:A8,1) → 9
=PERCENTILE(Figures!A1:A8,0.5) → 3.5
=PERCENTILE(Figures!C1:C6,0.9) → 55
=PERCENTILE(Figures!C1:C6,0.25) → 22.5
=QUARTILE(Figures!A1:A8,1) → 1.75
=QUARTILE(Figures!A1:A8,3) → 5.25
=QUARTILE(Figures!A1:A8,4) → 9
=QUARTILE(Figures!A1:A8,0) → 1
=QUARTILE(Figures!A1:A8,1.9) → 1.75
=QUARTILE(Figures!C1:C6,2) → 35
=MODE(Figures!A1:A8) → 1
=MODE(1,1,3,3) → 1
=MODE(2,4,4,5,5,5) → 5
=MODE(Figures!A1:A9,6,6) → 6
-- CEILING, FLOOR, MROUND, EVEN, ODD
=CEILING(2.5,1) → 3
=CEILING(-2.5,-2) → -4
=CEILING(-2.5,2) → -2
=CEILING(0.3,0.1) → 0.3
=CEILING(4.42,0.05) → 4.45
=CEILING(2,2) → 2
=CEILING(Data!C1,2) → 4
=FLOOR(2.5,1) → 2
=FLOOR(-2.5,2) → -4
=FLOOR(-2.5,-2) → -2
=FLOOR(0.3,0.1) → 0.3
=FLOOR(1234.567,0.01) → 1234.56
=FLOOR(Data!B2,3) → 18
=MROUND(10,3) → 9
=MROUND(-10,-3) → -9
=MROUND(1.3,0.2) → 1.4
=MROUND(7.5,5) → 10
=MROUND(5,0) → 0
=EVEN(1.5) → 2
=EVEN(3) → 4
=EVEN(-1) → -2
=EVEN(0) → 0
=EVEN(2) → 2
=ODD(1.5) → 3
=ODD(2) → 3
=ODD(-2) → -3
=ODD(0) → 1
=ODD(1) → 1
-- FACT, COMBIN, LOG
=FACT(5) → 120
=FACT(0) → 1
=FACT(5.9) → 120
=FACT(20) → 2432902008176640000
=COMBIN(10,3) → 120
=COMBIN(5,0) → 1
=COMBIN(5,5) → 1
=COMBIN(52,5) → 2598960
=COMBIN(10.9,3.2) → 120
=LOG(100) → 2
=LOG(8,2) → 3
=LOG(1000,10) → 3
=LOG(81,3) → 4
=LOG(0.5,2) → -1
=INT(LOG(1000,10)) → 3
-- EXACT, PROPER, CHAR, CODE, CLEAN, FIXED
=EXACT("Rice","rice") → FALSE
=EXACT("Rice","Rice") → TRUE
=EXACT(1,"1") → TRUE
=EXACT(Data!A1,"Rice") → TRUE
=EXACT(Data!A1,Data!A3) → FALSE
=PROPER("rICE and bEANS") → "Rice And Beans"
=PROPER("o'neil 2nd") → "O'Neil 2Nd"
=PROPER(Data!A8) → "  Spaced   Out  "
=PROPER('Item weights'!C3) → "Bread"
=CHAR(65) → "A"
=CHAR(97.9) → "a"
=CODE("A") → 65
=CODE("abc") → 97
=CODE(CHAR(90)) → 90
=CHAR(CODE("z")) → "z"
=CODE(Data!B1) → 49
=CLEAN("a"&CHAR(9)&"b"&CHAR(10)&"c") → "abc"
=LEN(CLEAN(CHAR(1)&"x"&CHAR(31))) → 1
=FIXED(1234.567) → "1,234.57"
=FIXED(1234.567,1) → "1,234.6"
=FIXED(1234.567,-2) → "1,200"
=FIXED(-1234.5,0) → "-1,235"
=FIXED(1234567.891,2,TRUE) → "1234567.89"
=FIXED(0.5,0) → "1"
=FIXED(2.675,2) → "2.68"
=FIXED(-0.004,2) → "0.00"
=FIXED(1E20,0) → "100,000,000,000,000,000,000"
=FIXED(999.995,2) → "1,000.00"
=FIXED(Data!B7,3) → "12.500"
-- N, T
=N(5) → 5
=N("5") → 0
=N(TRUE) → 1
=N(Data!A1) → 0
=N(Data!B1) → 10
=N(Data!F1) → 45306
=N(Data!E2) → #N/A
=T("a") → "a"
=T(5) → ""
=T(Data!A1) → "Rice"
=T(Data!B1) → ""
=T(Data!E1) → #DIV/0!
-- CHOOSE, LOOKUP
=CHOOSE(2,"a","b","c") → "b"
=CHOOSE(3,1,2) → #VALUE!
=CHOOSE(2.9,"a","b") → "b"
=SUM(CHOOSE(1,Figures!C1:C3,Figures!C4:C6)) → 60
=SUM(CHOOSE(2,Figures!C1:C3,Figures!C4:C6)) → 150
=CHOOSE(2,1,) → 0
=LOOKUP(35,Figures!C1:C6,Figures!D1:D6) → "c"
=LOOKUP(30,Figures!C1:C6,Figures!D1:D6) → "c"
=LOOKUP(60,Figures!C1:C6,Figures!D1:D6) → "f"
=LOOKUP(100,Figures!C1:C6,Figures!D1:D6) → "f"
=LOOKUP(5,Figures!C1:C6,Figures!D1:D6) → #N/A
=LOOKUP(35,Figures!C1:D6) → "c"
=LOOKUP(25,Figures!C1:C6) → 20
=LOOKUP("c",Figures!D1:D6,Figures!C1:C6) → 30
=LOOKUP("cc",Figures!D1:D6,Figures!C1:C6) → 30
=LOOKUP(45,Figures!C1:C6,Figures!H1:H6) → 9
=LOOKUP(25,Figures!C1:C4,Figures!K1:N1) → "x"
=LOOKUP(3,Figures!K2:N3) → "y"
-- ROW, COLUMN, ROWS, COLUMNS, OFFSET, INDIRECT, ADDRESS
=ROW(Data!C5) → 5
=COLUMN(Data!C5) → 3
=ROW(Figures!A3:B7) → 3
=COLUMN(Figures!B3:D3) → 2
=COLUMN() → 1
=ROW()
=ROWS(Figures!A1:C8) → 8
=COLUMNS(Figures!A1:C8) → 3
=ROWS(Data!A:A) → 1048576
=COLUMNS(Data!1:1) → 16384
=ROWS(Data!B2) → 1
=SUMPRODUCT((MOD(ROW(Figures!A1:A8),2)=0)*Figures!A1:A8) → 17
=SUMPRODUCT(COLUMN(Figures!A1:C1)) → 6
=SUM(OFFSET(Figures!C1,1,0,3,1)) → 90
=OFFSET(Figures!C1,2,1) → "c"
=SUM(OFFSET(Figures!C1:C2,4,0)) → 110
=SUM(OFFSET(Figures!A1,0,0,2,2)) → 14
=AVERAGE(OFFSET(Figures!C1,0,0,COUNT(Figures!C1:C6),1)) → 35
=ROWS(OFFSET(Figures!A1,0,0,3,2)) → 3
=COLUMNS(OFFSET(Figures!A1,0,0,3,2)) → 2
=OFFSET(Figures!C1,1.9,0) → 20
=SUM(OFFSET(Figures!C1,0,0,,)) → 10
=INDIRECT("Figures!C2") → 20
=INDIRECT("Figures!"&Figures!F1) → 20
=SUM(INDIRECT(Figures!F2)) → 120
=INDIRECT("Figures!"&Figures!F3,FALSE) → 40
=SUM(INDIRECT("Figures!R2C3:R3C3",FALSE)) → 50
=INDIRECT("'Item weights'!D2") → 12.5
=INDIRECT("nosheet!A1") → #REF!
=INDIRECT("A1:") → #REF!
=ADDRESS(2,3) → "$C$2"
=ADDRESS(2,3,2) → "C$2"
=ADDRESS(2,3,3) → "$C2"
=ADDRESS(2,3,4) → "C2"
=ADDRESS(2,3,1,FALSE) → "R2C3"
=ADDRESS(2,3,4,FALSE) → "R[2]C[3]"
=ADDRESS(1,28) → "$AB$1"
=ADDRESS(1,1,1,TRUE,"Item weights") → "'Item weights'!$A$1"
=ADDRESS(5,2,1,TRUE,"Data") → "Data!$B$5"
=INDIRECT(ADDRESS(2,3,1,TRUE,"Figures")) → 20
-- ISNA, IFNA, ISLOGICAL, ISNONTEXT, ISEVEN, ISODD
=ISNA(Data!E2) → TRUE
=ISNA(Data!E1) → FALSE
=ISNA(1) → FALSE
=ISNA(MATCH("zz",Data!A1:A8,0)) → TRUE
=_xlfn.IFNA(Data!E2,"none") → "none"
=_xlfn.IFNA(Data!E1,"none") → #DIV/0!
=_xlfn.IFNA(5,0) → 5
=_xlfn.IFNA(VLOOKUP("zz",Data!A1:B8,2,FALSE),0) → 0
=ISLOGICAL(Data!E4) → TRUE
=ISLOGICAL(1) → FALSE
=ISLOGICAL("TRUE") → FALSE
=ISLOGICAL(1=1) → TRUE
=ISNONTEXT(Data!A1) → FALSE
=ISNONTEXT(Data!B1) → TRUE
=ISNONTEXT(Data!B4) → TRUE
=ISNONTEXT(Data!E1) → TRUE
=ISNONTEXT(Data!E3) → FALSE
=ISEVEN(4) → TRUE
=ISEVEN(3) → FALSE
=ISEVEN(2.5) → TRUE
=ISEVEN(-3.9) → FALSE
=ISEVEN(0) → TRUE
=ISODD(3) → TRUE
=ISODD(-3.5) → TRUE
=ISODD(Data!B1) → FALSE
-- EDATE, EOMONTH, DAYS, DATEDIF, NETWORKDAYS
=EDATE(DATE(2024,1,31),1) → 45351
=EDATE(DATE(2024,3,31),-1) → 45351
=EDATE(DATE(2023,1,31),1) → 44985
=EDATE(DATE(2024,5,17),12) → 45794
=EDATE(Data!F1,2) → 45366
=EDATE(DATE(2024,3,31),-1.9) → 45351
=EOMONTH(DATE(2024,1,15),0) → 45322
=EOMONTH(DATE(2024,1,15),1) → 45351
=EOMONTH(DATE(2024,1,31),-1) → 45291
=EOMONTH(DATE(2023,12,5),2) → 45351
=EOMONTH(DATE(2024,1,15),-1.5) → 45291
=EOMONTH(Data!F2,0) → 45016
=_xlfn.DAYS(DATE(2024,3,1),DATE(2024,2,1)) → 29
=_xlfn.DAYS(DATE(2024,1,1),DATE(2024,3,1)) → -60
=_xlfn.DAYS(Data!F1,Data!F2) → 306
=DATEDIF(DATE(2020,2,29),DATE(2024,2,28),"Y") → 3
=DATEDIF(DATE(2020,2,29),DATE(2024,2,28),"M") → 47
=DATEDIF(DATE(2020,2,29),DATE(2024,2,28),"D") → 1460
=DATEDIF(DATE(2020,2,29),DATE(2024,2,28),"YM") → 11
=DATEDIF(DATE(2020,2,29),DATE(2024,2,28),"MD") → 30
=DATEDIF(DATE(2024,1,15),DATE(2024,3,10),"MD") → 24
=DATEDIF(DATE(2024,1,31),DATE(2024,3,1),"MD") → -1
=DATEDIF(DATE(2024,1,15),DATE(2024,3,10),"m") → 1
=DATEDIF(DATE(2023,5,17),DATE(2024,5,17),"Y") → 1
=DATEDIF(DATE(2023,5,18),DATE(2024,5,17),"Y") → 0
=DATEDIF(DATE(2023,3,1),DATE(2024,2,29),"YD") → 365
=DATEDIF(DATE(2023,1,10),DATE(2024,3,5),"YD") → 55
=DATEDIF(Data!F2,Data!F1,"M") → 10
=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31)) → 23
=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),Figures!E1:E5) → 21
=NETWORKDAYS(DATE(2024,1,31),DATE(2024,1,1),Figures!E1:E5) → -21
=NETWORKDAYS(DATE(2024,1,6),DATE(2024,1,7)) → 0
=NETWORKDAYS(DATE(2024,1,5),DATE(2024,1,8)) → 2
=NETWORKDAYS(Data!F1,Data!F1) → 1
=NETWORKDAYS(Data!F1,Data!F1,Figures!E1:E5) → 0
-- AVERAGEIFS, MINIFS, MAXIFS
=AVERAGEIFS(Figures!H1:H6,Figures!G1:G6,"food") → 5.666666666666667
=AVERAGEIFS(Figures!H1:H6,Figures!G1:G6,"food",Figures!I1:I6,"S") → 6
=AVERAGEIFS(Figures!H1:H6,Figures!G1:G6,"none") → #DIV/0!
=AVERAGEIFS(Figures!H1:H6,Figures!H1:H6,">4") → 8
=AVERAGEIFS(Figures!H1:H6,Figures!G1:G6,"f*",Figures!H1:H6,"<10") → 6
=AVERAGEIFS(Data!B1:B8,Data!A1:A8,"r*") → 20
=_xlfn.MINIFS(Figures!H1:H6,Figures!G1:G6,"food") → 3
=_xlfn.MAXIFS(Figures!H1:H6,Figures!G1:G6,"food") → 9
=_xlfn.MAXIFS(Figures!H1:H6,Figures!I1:I6,"N",Figures!G1:G6,"<>fuel") → 5
=_xlfn.MINIFS(Figures!H1:H6,Figures!G1:G6,"none") → 0
=_xlfn.MAXIFS(Data!B1:B8,Data!A1:A8,"r*") → 30
-- AVERAGEA, MAXA, MINA, STDEVA, STDEVPA, VARA, VARPA
=AVERAGEA(H1:H5) → 3.5
=AVERAGEA(Data!D1:D8) → 1
=AVERAGEA(Data!E4,2) → 1.5
=AVERAGEA(Data!B4) → #DIV/0!
=AVERAGEA(Data!E1:E2) → #DIV/0!
=MAXA(H1:H5) → 7
=MAXA(Data!C1:C8) → 4
=MINA(Data!C1:C8) → -1.5
=MINA(Data!D1:D8) → 0
=MAXA(Data!B4) → 0
=MINA(Data!E4,5)+0 → 1
=AVERAGEA(TRUE,1)
=PERCENTRANK(Figures!C1:C6,32,1) → 0.4
=STDEVA(H1:H5) → 2.886751345948129
=STDEVPA(H1:H5) → 2.5
=VARA(H1:H5) → 8.333333333333334
=VARPA(H1:H5) → 6.25
=VARA(5) → #DIV/0!
=VARPA(Data!C1:C8)
=STDEVA(Data!A1:A3,Data!B1:B3)
-- KURT, SKEW, TRIMMEAN, STANDARDIZE, FISHER, FISHERINV, PERMUT
=KURT(Figures!A1:A8)
=KURT(Figures!C1:C6)
=KURT(1,2,3) → #DIV/0!
=KURT(2,2,2,2) → #DIV/0!
=SKEW(Figures!A1:A8)
=SKEW(Figures!C1:C6) → 0
=SKEW(Flows!G1:G6)
=SKEW(1,2) → #DIV/0!
=TRIMMEAN(Figures!A1:A8,0.25) → 3.5
=TRIMMEAN(Figures!A1:A8,0.2) → 3.875
=TRIMMEAN(Figures!C1:C6,0.5) → 35
=STANDARDIZE(42,40,1.5) → 1.3333333333333333
=FISHER(0.75) → 0.9729550745276566
=FISHER(-0.3)
=FISHERINV(0.9729550745276566)
=FISHERINV(-2)
=PERMUT(100,3) → 970200
=PERMUT(3,2) → 6
=PERMUT(5.9,2.9) → 20
-- CORREL, PEARSON, RSQ, SLOPE, INTERCEPT, STEYX, FORECAST, COVAR
=CORREL(Figures!C1:C6,Figures!H1:H6)
=PEARSON(Flows!D1:D6,Flows!F1:F6)
=CORREL(Figures!C1:C2,Figures!C3:C4) → 1
=CORREL(Figures!A1:A9,Figures!C1:C9)
=CORREL(Figures!C1:C3,Figures!K1:K3) → #DIV/0!
=RSQ(Flows!F1:F6,Flows!D1:D6)
=RSQ(Figures!H1:H6,Figures!C1:C6)
=SLOPE(Flows!F1:F6,Flows!D1:D6) → 2.02
=SLOPE(Data!B1:B3,Data!C5:C7) → 200
=INTERCEPT(Flows!F1:F6,Flows!D1:D6) → 0.98
=INTERCEPT(Figures!H1:H6,Figures!C1:C6)
=STEYX(Flows!F1:F6,Flows!D1:D6)
=FORECAST(7,Flows!F1:F6,Flows!D1:D6) → 15.12
=FORECAST(7,Figures!C1:C3,Figures!B1:B3)
=COVAR(Figures!C1:C6,Figures!H1:H6)
=COVAR(Flows!D1:D6,Flows!E1:E6)
=SUMPRODUCT(COVAR(Flows!D1:D6*2,Flows!F1:F6))
-- PERCENTRANK, FREQUENCY, PROB
=PERCENTRANK(Figures!A1:A8,4) → 0.571
=PERCENTRANK(Figures!A1:A8,3.5) → 0.5
=PERCENTRANK(Figures!A1:A8,1) → 0
=PERCENTRANK(Figures!A1:A8,9) → 1
=PERCENTRANK(Figures!A1:A8,8,5) → 0.95238
=INDEX(FREQUENCY(Figures!A1:A8,Figures!B1:B3),1) → 3
=INDEX(FREQUENCY(Figures!A1:A8,Figures!B1:B3),2) → 2
=INDEX(FREQUENCY(Figures!A1:A8,Figures!B1:B3),3) → 2
=INDEX(FREQUENCY(Figures!A1:A8,Figures!B1:B3),4) → 1
=SUMPRODUCT(FREQUENCY(Figures!A1:A9,Figures!B1:B4)) → 8
=INDEX(FREQUENCY(Figures!C1:C6,Figures!H1:H6),7) → 5
=PROB(Flows!D1:D4,Flows!L1:L4,2) → 0.2
=PROB(Flows!D1:D4,Flows!L1:L4,2,3) → 0.5
=PROB(Flows!D1:D4,Flows!L1:L4,0,10) → 1
=PROB(Flows!D1:D4,Flows!L1:L4,5) → 0
=PROB(Flows!D1:D4,Flows!L1:L3,1) → #N/A
-- NORMDIST, NORMSDIST, NORMINV, NORMSINV, LOGNORMDIST, LOGINV
=NORMSDIST(1.5) → 0.9331927987311419
=NORMSDIST(-8.5)
=NORMSDIST(0) → 0.5
=NORMDIST(42,40,1.5,TRUE) → 0.9087887802741321
=NORMDIST(42,40,1.5,FALSE) → 0.10934004978399575
=NORMDIST(42,40,1.5,0)
=NORMINV(0.908789,40,1.5) → 42.00000200956616
=NORMINV(0.5,Figures!C1,2) → 10
=NORMSINV(0.975) → 1.959963984540054
=NORMSINV(0.001)
=NORMSINV(1E-10)
=NORMSINV(0.999999)
=LOGNORMDIST(4,3.5,1.2) → 0.03908355570680047
=LOGINV(0.039084,3.5,1.2)
=LOGINV(0.5,0,1) → 1
-- EXPONDIST, WEIBULL, GAMMADIST, GAMMAINV, GAMMALN
=EXPONDIST(0.2,10,TRUE) → 0.8646647167633873
=EXPONDIST(0.2,10,FALSE) → 1.353352832366127
=EXPONDIST(1E-10,1,TRUE)
=WEIBULL(105,20,100,TRUE) → 0.9295813900692768
=WEIBULL(105,20,100,FALSE)
=WEIBULL(0,1,2,FALSE)
=GAMMADIST(10,9,2,TRUE) → 0.06809363472184856
=GAMMADIST(10,9,2,FALSE) → 0.03263901967407937
=GAMMADIST(0,1,2,FALSE)
=GAMMADIST(0.5,0.5,1,TRUE)
=GAMMADIST(150,100,1,TRUE)
=GAMMAINV(0.068094,9,2)
=GAMMAINV(0.5,1,1)
=GAMMAINV(0.999,0.5,3)
=GAMMAINV(0,9,2)
=GAMMALN(4) → 1.791759469228055
=GAMMALN(0.5)
=GAMMALN(100)
-- BETADIST, BETAINV
=BETADIST(2,8,10,1,3) → 0.6854705810546875
=BETADIST(0.3,2,3)
=BETADIST(0,2,3)
=BETADIST(1,2,3)
=BETADIST(0.9,0.5,0.5)
=BETAINV(0.6854705810546875,8,10,1,3)
=BETAINV(0.5,2,3)
=BETAINV(0.01,0.5,0.5)
=BETAINV(1,2,3)
-- CHIDIST, CHIINV, TDIST, TINV, FDIST, FINV
=CHIDIST(18.307,10) → 0.0500005890913981
=CHIDIST(0,3) → 1
=CHIDIST(250,200)
=CHIDIST(3,1.9)
=CHIINV(0.050001,10)
=CHIINV(0.5,1)
=CHIINV(1E-8,3)
=CHIINV(1,3)
=TDIST(1.96,60,2) → 0.05464492973652925
=TDIST(1.96,60,1)
=TDIST(0,5,1) → 0.5
=TDIST(25,3,2)
=TINV(0.054645,60)
=TINV(0.5,1) → 1
=TINV(1E-6,4)
=TINV(1,10) → 0
=FDIST(15.2068649,6,4) → 0.0099999999524646
=FDIST(1,1,1) → 0.5
=FDIST(0.5,30,40)
=FINV(0.01,6,4)
=FINV(0.5,3,7)
=FINV(1,6,4)
-- BINOMDIST, CRITBINOM, NEGBINOMDIST, POISSON, HYPGEOMDIST
=BINOMDIST(6,10,0.5,FALSE) → 0.205078125
=BINOMDIST(6,10,0.5,TRUE) → 0.828125
=BINOMDIST(6.9,10.2,0.5,FALSE) → 0.205078125
=BINOMDIST(0,10,0,FALSE) → 1
=BINOMDIST(3,200,0.02,TRUE)
=CRITBINOM(6,0.5,0.75) → 4
=CRITBINOM(100,0.3,0.5)
=CRITBINOM(10,0.5,0) → 0
=CRITBINOM(10,0.5,1) → 10
=NEGBINOMDIST(10,5,0.25) → 0.05504866037517786
=POISSON(2,5,FALSE) → 0.08422433748856834
=POISSON(2,5,TRUE) → 0.12465201948308114
=POISSON(150,140,TRUE)
=HYPGEOMDIST(1,4,8,20) → 0.3632610939112487
=HYPGEOMDIST(0,4,8,20)
-- CONFIDENCE, ZTEST, CHITEST, FTEST, TTEST
=CONFIDENCE(0.05,2.5,50) → 0.692951912174839
=CONFIDENCE(0.05,2.5,50.9) → 0.692951912174839
=ZTEST(Figures!A1:A8,4)
=ZTEST(Figures!A1:A8,4,2)
=ZTEST(Figures!C1:C6,35) → 0.5
=ZTEST(Figures!C1,4)
=CHITEST(Flows!H1:I2,Flows!J1:K2)
=CHITEST(Flows!H1:H2,Flows!J1:J2)
=FTEST(Figures!A1:A8,Figures!C1:C6)
=FTEST(Flows!F1:F6,Flows!G1:G6)
=TTEST(Figures!A1:A6,Figures!H1:H6,2,1)
=TTEST(Figures!A1:A6,Figures!H1:H6,1,1)
=TTEST(Figures!A1:A8,Figures!H1:H6,2,2)
=TTEST(Figures!A1:A8,Figures!H1:H6,2,3)
=TTEST(Flows!F1:F6,Flows!G1:G6,1,3)
)CASES";

// The workbook: the formulas in column A of "Cases" (whose H1:J5 hold inputs of its own),
// a sheet "Data" and a sheet "Item weights" as the weights upload sheet holds them. B1
// is a canary: its stored value is wrong, so a program that shows it computed nothing.
const char Fixture[] = R"PY(import sys, json, openpyxl, zipfile
path, cases = sys.argv[1], json.load(open(sys.argv[2], encoding="utf-8"))
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Cases"
data = wb.create_sheet("Data")
items = wb.create_sheet("Item weights")
def fill(sheet, rows):
    for r, row in enumerate(rows, 1):
        for c, v in enumerate(row, 1):
            if v is not None:
                sheet.cell(row=r, column=c, value=v)
fill(data, [
    ["Rice", 10, 2.5, "a", "=1/0", "=DATE(2024,1,15)"],
    ["Beans", 20, None, "b", "=NA()", 45000],
    ["rice", 30, 4, "apple", '=""', "2024-03-05"],
    ["Maize", None, -1.5, None, "=1=1", 45292.75],
    ["5", 40, 0, "Apricot", "=B1&C1", None],
    [None, 50, "x", 7, "=1>2", None],
    ["Apricot jam", 12.5, 0.1, "A*", "=B1/B4", None],
    ["  spaced   out  ", -7, 0.2, "b?", '=VLOOKUP("zz",A1:B3,2,FALSE)', None],
])
fill(items, [
    ["COICOP Code", "Level", "Description", "AR01", "AR02"],
    ["01.1.1", 6, "Rice", 12.5, 7.25],
    ["01.1.2", 6, "Bread", 3.75, None],
    ["01.2.1", 6, "Tea", "n/a", 2],
    ["02.1.1", 6, "Beer", 8, 9.125],
    ["01.1.3", 6, "Meat", 21, 13.5],
])
# What the functions of order, lookup, references and dates read: numbers with ties and a text
# (A), numbers (B), a sorted column and its names (C, D), holidays (E: New Year's Day,
# a Monday, a Saturday, New Year's Day again, a day beyond January), references as texts (F),
# categories, amounts and regions (G to I), a row to look across and a table wider than high
# (K1:N3).
figures = wb.create_sheet("Figures")
fill(figures, [
    [3, 2, 10, "a", 45292, "C2", "food", 5, "N", None, "w", "x", "y", "z"],
    [1, 8, 20, "b", 45306, "Figures!C3:C5", "fuel", 7, "N", None, 1, 2, 3, 4],
    [4, 4, 30, "c", 45304, "R4C3", "food", 3, "S", None, "v", "w", "y", "z"],
    [1, 1, 40, "d", 45292, None, "food", 9, "S"],
    [5, None, 50, "e", 45323, None, "fuel", 11, "N"],
    [9, None, 60, "f", None, None, "rent", 2, "S"],
    [2],
    [6],
    ["x"],
])
# Cash flows (A) on their dates (B), rates by period (C), two known x (D, E) with a known
# y (F) and a growing y (G), observed counts (H1:I2) and expected ones (J1:K2),
# probabilities of D1:D4 (L).
flows = wb.create_sheet("Flows")
fill(flows, [
    [-1000, 45292, 0.05, 1, 2, 3.1, 2.1, 58, 35, 50, 43, 0.1],
    [300, 45352, 0.04, 2, 1, 4.9, 4.2, 11, 25, 19, 17, 0.2],
    [400, 45595, 0.06, 3, 4, 7.2, 7.9, None, None, None, None, 0.3],
    [500, 45703, None, 4, 3, 8.8, 16.5, None, None, None, None, 0.4],
    [200, 45809, None, 5, 6, 11.1, 31],
    [None, None, None, 6, 5, 13.2, 65],
])
fill(ws, [[None] * 7 + row for row in [
    [3, "Rice", 1.5],
    [4, "rice", -2],
    ["x", 5, None],
    [None, "", 8],
    [7, "Maize", 0.25],
]])
for i, f in enumerate(cases, 1):
    ws.cell(row=i, column=1, value=f)
ws["B1"] = "=2+2"
wb.save(path)
# The canary's stored value is made wrong: a program that shows 5 computed nothing.
with zipfile.ZipFile(path) as z:
    parts = {n: z.read(n) for n in z.namelist()}
sheet = parts["xl/worksheets/sheet1.xml"].decode("utf-8")
assert "<f>2+2</f><v></v>" in sheet
parts["xl/worksheets/sheet1.xml"] = sheet.replace("<f>2+2</f><v></v>", "<f>2+2</f><v>5</v>").encode("utf-8")
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for n, b in parts.items():
        z.writestr(n, b)
print(json.dumps({"ok": True}))
)PY";

// Each case's value in our workbook and in LibreOffice's, and the canary's.
const char Values[] = R"PY(
import sys, json, openpyxl
out = {}
for name, path in (("ours", sys.argv[1]), ("office", sys.argv[2])):
    ws = openpyxl.load_workbook(path, data_only=True)["Cases"]
    out[name] = [typed(ws.cell(row=r, column=1)) for r in range(1, int(sys.argv[3]) + 1)] + [typed(ws["B1"])]
print(json.dumps(out))
)PY";

// One formula line of the table, taken apart. It holds no row number, because the position in the
// list stands for it: the case at index 0 sits in A1 of "Cases", the one at index 9 in A10.
// Inserting or removing a case therefore moves the ones after it, which does no harm as long as
// the workbook and the results come from the same list.
struct OfficeCase {
    // The heading in force where the line stood, such as "FACT, COMBIN, LOG". It appears only in
    // failure messages, so rewording a heading changes no result.
    QString part;
    // Kept with its leading "=", which is what makes openpyxl store the string as a formula.
    // Without the sign the cell would hold plain text, and there would be nothing for either
    // program to compute.
    QString formula;
    // When filled, a pair of tag and value such as ["n",25]. An expected empty text is the pair
    // ["s",""], which has two elements, so it is not mistaken for a line without a value.
    QJsonArray byHand;  // empty when the line gives no value
};

// A value as the table writes it, typed as openpyxl reads it.
QJsonArray TypedByHand(const QString& written) {
    // Quotes are tested before all else, so a quoted "TRUE" or "12.5" stays a text and does not
    // become a boolean or a number. The size check matters for a lone quote mark, which both
    // starts and ends with one yet has nothing to strip. For "" the size is 2 and mid(1, 0) gives
    // the empty text. Blanks inside the quotes survive, as "  Spaced   Out  " needs; doubled
    // quotes are not folded into one, so a value has to be written without them.
    if (written.startsWith('"') && written.endsWith('"') && written.size() >= 2)
        return {"s", written.mid(1, written.size() - 2)};
    // Only the bare capital forms count as booleans. They get a tag of their own so that an
    // expected TRUE is a different value from an expected 1, which matters in a table where
    // =N(TRUE) gives 1 and =ISNA(Data!E2) gives TRUE.
    if (written == QLatin1String("TRUE") || written == QLatin1String("FALSE"))
        return {"b", written == QLatin1String("TRUE")};
    // Whatever starts with "#" is taken as an error and kept as written, so #N/A and #DIV/0!
    // remain distinct. The "e" tag also separates an error from a text that happens to read the
    // same, which would be written in quotes and has already returned above.
    if (written.startsWith('#'))
        return {"e", written};
    bool ok = false;
    const double number = written.toDouble(&ok);
    // An EXPECT and not an ASSERT, because googletest's ASSERT macros return without a value and
    // so cannot be used in a function that returns one. A value that cannot be read is therefore
    // reported here, and the reading goes on with 0 in its place.
    EXPECT_TRUE(ok) << written.toStdString();
    // Whole numbers and fractions share the one tag: 25 and 2.8284271247461903 both come out as
    // "n" with a double.
    return {"n", number};
}

// Goes through the table from top to bottom, remembering the last heading and adding one case for
// each formula line. Headings yield no case, so the rows of the workbook count formulas and not
// lines of the table. A formula written twice gives two cases with a row each; nothing is merged
// or sorted.
QList<OfficeCase> ReadOfficeCases() {
    QList<OfficeCase> cases;
    QString part;
    // The blanks on both sides belong to the separator. Cutting at it leaves no trailing blank on
    // the formula and no leading one on the value, where it would defeat the tests for a quote, a
    // "#" or the exact words TRUE and FALSE.
    const QString arrow = QStringLiteral(" → ");
    // The table is a char array in UTF-8, so it has to be decoded as such: read as Latin-1, the
    // arrow would become three other characters and would not be found, leaving the value stuck to
    // the formula. Skipping empty parts drops the pieces before the first and after the last line
    // break of the raw string, which would otherwise become cases with an empty formula.
    for (const QString& line : QString::fromUtf8(Cases).split('\n', Qt::SkipEmptyParts)) {
        // Headings are recognised before the arrow is looked for, so a heading never turns into a
        // case. A formula such as =--"4" is not caught here, because it starts with "=" and only
        // the start of the line is tested.
        if (line.startsWith(QLatin1String("--"))) {
            // Drops the two dashes and the blank after them: "-- N, T" leaves "N, T". The heading
            // then holds for the lines that follow until the next one replaces it.
            part = line.mid(3);
        } else if (const qsizetype at = line.indexOf(arrow); at >= 0) {
            // The first arrow splits the line. In "=SUMSQ(3,4) → 25" it is found at 11, so
            // left(11) is the formula, and mid(11 + 3) is "25", the separator being three UTF-16
            // units long. An arrow inside a formula's own text would split the line too early, so
            // a formula must not contain one with blanks around it.
            cases.append({part, line.left(at), TypedByHand(line.mid(at + arrow.size()))});
        } else {
            // With no value given, the case is checked only by setting the two programs against
            // each other. That suits a line such as =ROW(), whose result is the row it happens to
            // stand in and would shift with each case added above it.
            cases.append({part, line, {}});
        }
    }
    return cases;
}

// Makes the text shown in failure messages and used for the canary, where the number 4 reads
// ["n",4]. An entry that is no array turns into an empty one through toArray, so a malformed
// result still yields a message and does not stop the test.
std::string ResultText(const QJsonValue& v) { return TypedValueText(v.toArray()); }

}  // namespace

// Works in two stages. The preparation uses ASSERT, since without a workbook, a finished program
// or a full set of results there is nothing to compare; the comparison uses EXPECT, so that one
// run reports each case that differs and not just the first.
TEST(FunctionsAgainstOffice, EveryCaseGivesWhatLibreOfficeGives) {
    const QList<OfficeCase> cases = ReadOfficeCases();
    // A floor under the number of cases read. If a change to the table or to its reading lost a
    // large part of the lines, the loop at the end would simply have less to do and the test would
    // pass; this stops it first. Cases can be added freely, but removing many means lowering the
    // number.
    ASSERT_GE(cases.size(), 750);
    // Holds the files of the run and removes them when it goes out of scope, early returns
    // included. It has to live until the results have been read back, because the other programs
    // are handed nothing but paths into it.
    QTemporaryDir dir;
    // The formulas reach the script through a file and not as arguments, which keeps hundreds of
    // strings full of quotes and non-ASCII letters away from the command line and its length
    // limit.
    const QString casesFile = dir.filePath(QStringLiteral("cases.json"));
    QJsonArray formulas;
    // The order of this array fixes the rows: the script numbers the entries from 1 and writes
    // each into column A. Filtering or sorting here without doing the same to the list of cases
    // would pair results with the wrong formulas in the final loop.
    for (const OfficeCase& c : cases)
        formulas.append(c.formula);
    QFile out(casesFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(formulas).toJson());
    // Closing writes out what QFile still holds in its buffer. The script opens the file from
    // another process, so before this point it could find it empty or cut short.
    out.close();
    // The file name matters further down: the converted copy is looked for under the same name in
    // LibreOffice's own directory, so the two places have to change together.
    const QString fixture = dir.filePath(QStringLiteral("fixture.xlsx"));
    // The two paths arrive in the script as sys.argv[1] and sys.argv[2]. Its answer {"ok": true}
    // is printed as the very last step, after the canary's stored value has been replaced, so a
    // script that stopped at its own assert has not sent it. A missing "ok" reads as false through
    // toBool, which ends the test here.
    ASSERT_TRUE(RunPythonJson(QString::fromUtf8(Fixture), {fixture, casesFile}).object().value("ok").toBool());

    // A separate output path leaves the fixture as it was written. LibreOffice reads the same
    // fixture afterwards, so it must not find results from the first program in it.
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    // Declared after the temporary directory, and so destroyed before it: if the wait below gives
    // up, QProcess kills the program first, and only then are the files it may be using removed.
    QProcess bench;
    // The program is expected beside the test's own executable, so both have to be built into the
    // same directory. applicationDirPath needs a QCoreApplication to exist by the time the test
    // runs.
    bench.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sheet-bench"),
                {QStringLiteral("--recompute"), fixture, ours});
    // Allows two minutes in place of Qt's usual 30 seconds. The wait also returns false when the
    // program could not be started at all, and errorString tells that apart from running out of
    // time. It has to come before the exit code, which means nothing while the process is still
    // running.
    ASSERT_TRUE(bench.waitForFinished(120000)) << bench.errorString().toStdString();
    // The text after << is evaluated only when the check fails, so the program's error output is
    // read just for the message.
    ASSERT_EQ(bench.exitCode(), 0) << bench.readAllStandardError().toStdString();
    // A directory of its own is needed because the converted workbook keeps the name fixture.xlsx;
    // placed next to the input, it would collide with it.
    const QString office = dir.filePath(QStringLiteral("office"));
    // Recomputed asks for fresh results in place of values stored in the file. Here that is
    // essential: openpyxl writes formulas without computing them, so the fixture carries no
    // results apart from the canary's wrong 5.
    ASSERT_TRUE(ConvertWithLibreOffice({fixture}, QStringLiteral("xlsx"), office, OfficeFormulas::Recomputed));

    // The reading script calls typed() without defining it, so the shared Python text that
    // supplies it has to come first in the joined source. The arguments are our workbook,
    // LibreOffice's and the number of cases, which the script turns back into an integer to read
    // A1 down to that row from each. It loads with data_only, which yields the stored results and
    // not the formulas.
    const QJsonObject values =
        RunPythonJson(QString::fromLatin1(TypedValueInPython) + QString::fromUtf8(Values),
                      {ours, office + QStringLiteral("/fixture.xlsx"), QString::number(cases.size())})
            .object();
    // A key missing from the answer gives an empty array here and not an error, so a failed
    // reading shows up in the size checks that follow.
    const QJsonArray mine = values.value("ours").toArray(), theirs = values.value("office").toArray();
    // One more than the cases, because the script puts the canary from B1 after them. With the
    // sizes settled, last() is surely the canary and each index in the loop below exists in both
    // arrays.
    ASSERT_EQ(mine.size(), cases.size() + 1);
    ASSERT_EQ(theirs.size(), cases.size() + 1);
    // Both computed the canary anew: what follows are their own results.
    EXPECT_EQ(ResultText(mine.last()), "[\"n\",4]");
    // The stored 5 comes back as ["n",5] if LibreOffice merely copied it, and 2+2 gives ["n",4]
    // only if it was computed. A failure here does not end the test, but it means that the
    // agreements and differences reported below say little about the functions.
    EXPECT_EQ(ResultText(theirs.last()), "[\"n\",4]");
    // Runs over the cases and not over the results, which leaves the canary at index cases.size()
    // out of the comparison.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const OfficeCase& c = cases[i];
        // Compares tag and value together through the shared helper, so both programs have to
        // agree on the kind of result as well. The message names the heading, the formula and both
        // results, which is enough to find the line without opening the workbooks.
        EXPECT_TRUE(SameTypedValue(mine.at(i).toArray(), theirs.at(i).toArray()))
            << c.part.toStdString() << ": " << c.formula.toStdString() << " gives " << ResultText(mine.at(i))
            << ", LibreOffice " << ResultText(theirs.at(i));
        // Agreement alone would let through a mistake that both programs share, or a fixture that
        // does not hold what the formula was meant to read; the value worked out by hand catches
        // that. For =SUMSQ(Figures!B1:B4) the cells hold 2, 8, 4 and 1, so 4 + 64 + 16 + 1 makes
        // the 85 in the table. Either program missing the value fails the check, and the message
        // shows all three. If only one of them is off, the comparison above fails for the same
        // case too.
        if (!c.byHand.isEmpty())
            EXPECT_TRUE(SameTypedValue(mine.at(i).toArray(), c.byHand) &&
                        SameTypedValue(theirs.at(i).toArray(), c.byHand))
                << c.part.toStdString() << ": " << c.formula.toStdString() << " gives " << ResultText(mine.at(i))
                << ", LibreOffice " << ResultText(theirs.at(i)) << ", by hand " << ResultText(c.byHand);
    }
}
