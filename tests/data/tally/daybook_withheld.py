#!/usr/bin/env python3
# Writes daybook_withheld_utf16.xml and daybook_withheld_utf8.xml:
#   python3 daybook_withheld.py daybook_withheld_utf16.xml daybook_withheld_utf8.xml
# A day book whose tax withheld at source sits on ledgers the firm named as it liked, as
# TallyPrime writes one with its ledger masters: a TDS ledger "Contractor Deduction 194C" whose
# master says TAXTYPE TDS (its bills carry no other mark), a TDS ledger of no master in the file
# known by the TAXOBJECTALLOCATIONS of the bill's entries, a TCS ledger "Income Tax 206C" whose
# master, marked TAXTYPE TCS, stands after the vouchers, and a TCS sale known by its party
# entry's allocation alone; a GST ledger master of TAXTYPE GST beside them, and a purchase and a
# sale with no tax withheld. The same text in UTF-16LE with a byte-order mark and CRLF, and in
# UTF-8 with LF.
import sys


def esc(t):
    return t.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def ledger_master(name, parent, taxtype):
    return '\n'.join([
        '<TALLYMESSAGE xmlns:UDF="TallyUDF">',
        f'<LEDGER NAME="{esc(name)}" RESERVEDNAME="">',
        f'<PARENT>{esc(parent)}</PARENT>',
        f'<TAXTYPE>{taxtype}</TAXTYPE>',
        '<GSTTYPE>&#4; Not Applicable</GSTTYPE>',
        '<ISBILLWISEON>No</ISBILLWISEON>',
        '<LANGUAGENAME.LIST>', '<NAME.LIST TYPE="String">', f'<NAME>{esc(name)}</NAME>',
        '</NAME.LIST>', '<LANGUAGEID> 1033</LANGUAGEID>', '</LANGUAGENAME.LIST>',
        '</LEDGER>', '</TALLYMESSAGE>'])


# What Tally writes on an entry of a voucher that withholds tax: the nature of the payment, the
# tax type and the duty ledger it goes to.
def tax_object(taxtype, category, duty_ledger, party, assessable, amount):
    return '\n'.join([
        '<TAXOBJECTALLOCATIONS.LIST>', f'<CATEGORY>{esc(category)}</CATEGORY>',
        f'<TAXTYPE>{taxtype}</TAXTYPE>', f'<PARTYLEDGER>{esc(party)}</PARTYLEDGER>',
        '<REFTYPE>New Ref</REFTYPE>', '<ISOPTIONAL>No</ISOPTIONAL>',
        '<ISDEDUCTNOW>Yes</ISDEDUCTNOW>', '<SUBCATEGORYALLOCATION.LIST>',
        f'<SUBCATEGORY>{taxtype}</SUBCATEGORY>', f'<DUTYLEDGER>{esc(duty_ledger)}</DUTYLEDGER>',
        f'<ASSESSABLEAMOUNT>{assessable}</ASSESSABLEAMOUNT>', f'<AMOUNT>{amount}</AMOUNT>',
        '</SUBCATEGORYALLOCATION.LIST>', '</TAXOBJECTALLOCATIONS.LIST>'])


def ledger(name, amount, party=False, extra=''):
    deemed = amount.startswith('-')
    out = ['<LEDGERENTRIES.LIST>', f'<LEDGERNAME>{esc(name)}</LEDGERNAME>',
           '<GSTCLASS>&#4; Not Applicable</GSTCLASS>',
           f'<ISDEEMEDPOSITIVE>{"Yes" if deemed else "No"}</ISDEEMEDPOSITIVE>',
           f'<ISPARTYLEDGER>{"Yes" if party else "No"}</ISPARTYLEDGER>',
           f'<AMOUNT>{amount}</AMOUNT>']
    if extra:
        out.append(extra)
    out.append('</LEDGERENTRIES.LIST>')
    return '\n'.join(out)


def voucher(kind, date, number, party, body, reference=None):
    head = ['<TALLYMESSAGE xmlns:UDF="TallyUDF">',
            f'<VOUCHER REMOTEID="{number}-{date}" VCHTYPE="{kind}" ACTION="Create" '
            'OBJVIEW="Accounting Voucher View">',
            f'<DATE>{date}</DATE>', f'<GUID>{number}-{date}-guid</GUID>',
            f'<VOUCHERTYPENAME>{kind}</VOUCHERTYPENAME>']
    if reference:
        head.append(f'<REFERENCE>{esc(reference)}</REFERENCE>')
    head += [f'<VOUCHERNUMBER>{esc(number)}</VOUCHERNUMBER>',
             f'<PARTYLEDGERNAME>{esc(party)}</PARTYLEDGERNAME>',
             '<PERSISTEDVIEW>Accounting Voucher View</PERSISTEDVIEW>',
             f'<EFFECTIVEDATE>{date}</EFFECTIVEDATE>']
    return '\n'.join(head + [body, '</VOUCHER>', '</TALLYMESSAGE>'])


M = [ledger_master('Contractor Deduction 194C', 'Duties & Taxes', 'TDS'),
     ledger_master('Central Tax', 'Duties & Taxes', 'GST')]

V = []
# V-01: a bill with nothing withheld.
V.append(voucher('Purchase', '20240601', 'V-01', 'Mehta Traders', '\n'.join([
    ledger('Mehta Traders', '1180.00', party=True),
    ledger('Purchase', '-1000.00'),
    ledger('Central Tax', '-90.00'),
    ledger('State Tax', '-90.00')]), reference='MT-01'))
# V-02: a contractor's bill of 26,045.00 with 260.00 withheld on the renamed TDS ledger, which
# only its master marks.
V.append(voucher('Purchase', '20240602', 'V-02', 'Mehta Traders', '\n'.join([
    ledger('Mehta Traders', '30473.10', party=True),
    ledger('Purchase', '-26045.00'),
    ledger('Central Tax', '-2344.05'),
    ledger('State Tax', '-2344.05'),
    ledger('Contractor Deduction 194C', '260.00')]), reference='MT-02'))
# V-03: a bill of 15,600.00 with 156.00 withheld on a ledger the file has no master of; its
# entries carry the TDS allocation.
V.append(voucher('Purchase', '20240603', 'V-03', 'Delhi Wholesale', '\n'.join([
    ledger('Delhi Wholesale', '18252.00', party=True,
           extra=tax_object('TDS', 'Payment to Contractors', 'Works Deduction', 'Delhi Wholesale',
                            '15600.00', '156.00')),
    ledger('Purchase', '-15600.00'),
    ledger('Integrated Tax', '-2808.00'),
    ledger('Works Deduction', '156.00',
           extra=tax_object('TDS', 'Payment to Contractors', 'Works Deduction', 'Delhi Wholesale',
                            '15600.00', '156.00'))]), reference='DW-03'))
# S-1: a sale with TCS of 118.00 on "Income Tax 206C", whose master follows the vouchers.
V.append(voucher('Sales', '20240604', 'S-1', 'Kaveri Foods', '\n'.join([
    ledger('Kaveri Foods', '-118118.00', party=True),
    ledger('Sales', '100000.00'),
    ledger('Central Tax', '9000.00'),
    ledger('State Tax', '9000.00'),
    ledger('Income Tax 206C', '118.00')])))
# S-2: a sale with TCS on a ledger of no master, known by its party entry's allocation alone.
V.append(voucher('Sales', '20240605', 'S-2', 'Patil Stores', '\n'.join([
    ledger('Patil Stores', '-56056.00', party=True,
           extra=tax_object('TCS', 'Sale of Goods', 'Buyer Levy 206C(1H)', 'Patil Stores',
                            '56000.00', '56.00')),
    ledger('Sales', '50000.00'),
    ledger('Integrated Tax', '6000.00'),
    ledger('Buyer Levy 206C(1H)', '56.00')])))
# S-3: a sale with nothing withheld.
V.append(voucher('Sales', '20240606', 'S-3', 'Patil Stores', '\n'.join([
    ledger('Patil Stores', '-590.00', party=True),
    ledger('Sales', '500.00'),
    ledger('Integrated Tax', '90.00')])))

L = [ledger_master('Income Tax 206C', 'Duties & Taxes', 'TCS')]

text = '\n'.join([
    '<ENVELOPE>', '<HEADER>', '<TALLYREQUEST>Import Data</TALLYREQUEST>', '</HEADER>', '<BODY>',
    '<IMPORTDATA>', '<REQUESTDESC>', '<REPORTNAME>Vouchers</REPORTNAME>',
    '<STATICVARIABLES>', '<SVCURRENTCOMPANY>Shree Traders</SVCURRENTCOMPANY>',
    '</STATICVARIABLES>', '</REQUESTDESC>', '<REQUESTDATA>'] + M + V + L +
    ['</REQUESTDATA>', '</IMPORTDATA>', '</BODY>', '</ENVELOPE>']) + '\n'
open(sys.argv[1], 'wb').write(b'\xff\xfe' + text.replace('\n', '\r\n').encode('utf-16-le'))
open(sys.argv[2], 'wb').write(('<?xml version="1.0" encoding="utf-8"?>\n' + text).encode('utf-8'))
