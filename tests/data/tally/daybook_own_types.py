#!/usr/bin/env python3
# Writes daybook_own_types_utf16.xml and daybook_own_types_utf8.xml:
#   python3 daybook_own_types.py daybook_own_types_utf16.xml daybook_own_types_utf8.xml
# A day book of a firm that keeps voucher types of its own, as TallyPrime writes one: the
# VOUCHERTYPE masters in the same file (two of them after the vouchers), parties named only by
# the entry marked ISPARTYLEDGER, a supplier's GSTIN and state on the voucher alone, a bill with
# TDS withheld, a type the file never declares and a sale without any party. The same text in
# UTF-16LE with a byte-order mark and CRLF, and in UTF-8 with LF.
import sys


def esc(t):
    return t.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def vouchertype(name, parent=None, reserved=''):
    out = ['<TALLYMESSAGE xmlns:UDF="TallyUDF">',
           f'<VOUCHERTYPE NAME="{esc(name)}" RESERVEDNAME="{esc(reserved)}" ACTION="Create">',
           '<OLDAUDITENTRYIDS.LIST TYPE="Number">', '<OLDAUDITENTRYIDS>-1</OLDAUDITENTRYIDS>',
           '</OLDAUDITENTRYIDS.LIST>']
    if parent is not None:
        out.append(f'<PARENT>{esc(parent)}</PARENT>')
    out += ['<MAILINGNAME>' + esc(name) + '</MAILINGNAME>',
            '<NUMBERINGMETHOD>Manual</NUMBERINGMETHOD>',
            '<ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>', '<AFFECTSSTOCK>Yes</AFFECTSSTOCK>',
            '<ISACTIVE>Yes</ISACTIVE>',
            '<LANGUAGENAME.LIST>', '<NAME.LIST TYPE="String">', f'<NAME>{esc(name)}</NAME>',
            '</NAME.LIST>', '<LANGUAGEID> 1033</LANGUAGEID>', '</LANGUAGENAME.LIST>',
            '</VOUCHERTYPE>', '</TALLYMESSAGE>']
    return '\n'.join(out)


def ledger(name, amount, party=False):
    deemed = amount.startswith('-')
    return '\n'.join([
        '<LEDGERENTRIES.LIST>', f'<LEDGERNAME>{esc(name)}</LEDGERNAME>',
        '<GSTCLASS>&#4; Not Applicable</GSTCLASS>',
        f'<ISDEEMEDPOSITIVE>{"Yes" if deemed else "No"}</ISDEEMEDPOSITIVE>',
        f'<ISPARTYLEDGER>{"Yes" if party else "No"}</ISPARTYLEDGER>',
        f'<AMOUNT>{amount}</AMOUNT>', '</LEDGERENTRIES.LIST>'])


def item(name, qty, rate, amount, ledger_name):
    deemed = amount.startswith('-')
    return '\n'.join([
        '<INVENTORYENTRIES.LIST>', f'<STOCKITEMNAME>{esc(name)}</STOCKITEMNAME>',
        f'<ISDEEMEDPOSITIVE>{"Yes" if deemed else "No"}</ISDEEMEDPOSITIVE>',
        f'<RATE>{rate}/Nos</RATE>', f'<AMOUNT>{amount}</AMOUNT>',
        f'<ACTUALQTY> {qty} Nos</ACTUALQTY>', f'<BILLEDQTY> {qty} Nos</BILLEDQTY>',
        '<ACCOUNTINGALLOCATIONS.LIST>', f'<LEDGERNAME>{esc(ledger_name)}</LEDGERNAME>',
        f'<ISDEEMEDPOSITIVE>{"Yes" if deemed else "No"}</ISDEEMEDPOSITIVE>',
        f'<AMOUNT>{amount}</AMOUNT>', '</ACCOUNTINGALLOCATIONS.LIST>',
        '</INVENTORYENTRIES.LIST>'])


# `party` None: no PARTYLEDGERNAME, the party is the marked entry's.
def voucher(kind, date, number, body, party=None, reference=None, details=()):
    head = ['<TALLYMESSAGE xmlns:UDF="TallyUDF">',
            f'<VOUCHER REMOTEID="{number}-{date}" VCHTYPE="{esc(kind)}" ACTION="Create" '
            'OBJVIEW="Invoice Voucher View">',
            f'<DATE>{date}</DATE>', f'<GUID>{number}-{date}-guid</GUID>']
    head += list(details)
    head += ['<COUNTRYOFRESIDENCE>India</COUNTRYOFRESIDENCE>',
             f'<VOUCHERTYPENAME>{esc(kind)}</VOUCHERTYPENAME>']
    if reference:
        head.append(f'<REFERENCE>{esc(reference)}</REFERENCE>')
    head.append(f'<VOUCHERNUMBER>{esc(number)}</VOUCHERNUMBER>')
    if party:
        head.append(f'<PARTYLEDGERNAME>{esc(party)}</PARTYLEDGERNAME>')
    head += ['<PERSISTEDVIEW>Invoice Voucher View</PERSISTEDVIEW>', '<ISINVOICE>Yes</ISINVOICE>',
             f'<EFFECTIVEDATE>{date}</EFFECTIVEDATE>']
    return '\n'.join(head + [body, '</VOUCHER>', '</TALLYMESSAGE>'])


M = []
# Declared before the vouchers: a sales type of the firm's own, a receipt type of its own.
M.append(vouchertype('GST Sale Invoice', parent='Sales'))
M.append(vouchertype('Cash Receipt', parent='Receipt'))

V = []
# 1: a sale of the firm's own type, its party only marked.
V.append(voucher('GST Sale Invoice', '20240501', 'S-1', '\n'.join([
    ledger('Kaveri Foods', '-1180.00', party=True),
    item('Steel Tumbler', '10', '100.00', '1000.00', 'Sales'),
    ledger('Central Tax', '90.00'),
    ledger('State Tax', '90.00')]),
    details=['<GSTREGISTRATIONTYPE>Regular</GSTREGISTRATIONTYPE>',
             '<STATENAME>Rajasthan</STATENAME>']))
# 2: a type two parents deep (Retail Invoice under GST Sale Invoice under Sales), declared only
# after the vouchers; an inter-state sale, its party only marked.
V.append(voucher('Retail Invoice', '20240502', 'R-7', '\n'.join([
    ledger('Patil Stores', '-560.00', party=True),
    item('Steel Tumbler', '5', '100.00', '500.00', 'Sales'),
    ledger('Integrated Tax', '60.00')])))
# 3: a purchase of Tally's own Purchase type renamed "Supplier Bill" (its RESERVEDNAME says so),
# declared after the vouchers; the supplier's GSTIN and state on the voucher alone.
V.append(voucher('Supplier Bill', '20240503', 'PB-31', '\n'.join([
    ledger('Kerala Spices', '2240.00', party=True),
    item('Pepper 1kg', '4', '500.00', '-2000.00', 'Purchase'),
    ledger('Integrated Tax', '-240.00')]), reference='KS/118',
    details=['<GSTREGISTRATIONTYPE>Regular</GSTREGISTRATIONTYPE>',
             '<STATENAME>Kerala</STATENAME>', '<PLACEOFSUPPLY>Rajasthan</PLACEOFSUPPLY>',
             '<PARTYGSTIN>32AABFP2450N2ZB</PARTYGSTIN>']))
# 4: a bill of the same type with TDS withheld from the supplier.
V.append(voucher('Supplier Bill', '20240504', 'PB-32', '\n'.join([
    ledger('Kerala Spices', '1980.00', party=True),
    item('Pepper 1kg', '4', '500.00', '-2000.00', 'Purchase'),
    ledger('TDS Payable', '20.00')]), reference='KS/119'))
# 5: a type the file never declares.
V.append(voucher('Counter Sale', '20240505', 'CS-1', '\n'.join([
    ledger('Kaveri Foods', '-118.00', party=True),
    ledger('Sales', '100.00'),
    ledger('Central Tax', '9.00'),
    ledger('State Tax', '9.00')]), party='Kaveri Foods'))
# 6: a receipt of the firm's own receipt type.
V.append(voucher('Cash Receipt', '20240506', 'CR-1', '\n'.join([
    ledger('Kaveri Foods', '1180.00', party=True),
    ledger('Cash', '-1180.00')]), party='Kaveri Foods'))
# 7: a sale that names no party at all: no PARTYLEDGERNAME, no entry marked.
V.append(voucher('GST Sale Invoice', '20240507', 'S-2', '\n'.join([
    ledger('Kaveri Foods', '-118.00'),
    item('Steel Tumbler', '1', '100.00', '100.00', 'Sales'),
    ledger('Central Tax', '9.00'),
    ledger('State Tax', '9.00')])))

# After the vouchers, as a file put together from two exports holds them.
L = [vouchertype('Retail Invoice', parent='GST Sale Invoice'),
     vouchertype('Supplier Bill', parent='Supplier Bill', reserved='Purchase')]

text = '\n'.join([
    '<ENVELOPE>', '<HEADER>', '<TALLYREQUEST>Import Data</TALLYREQUEST>', '</HEADER>', '<BODY>',
    '<IMPORTDATA>', '<REQUESTDESC>', '<REPORTNAME>All Masters</REPORTNAME>',
    '<STATICVARIABLES>', '<SVCURRENTCOMPANY>Shree Traders</SVCURRENTCOMPANY>',
    '</STATICVARIABLES>', '</REQUESTDESC>', '<REQUESTDATA>'] + M + V + L +
    ['</REQUESTDATA>', '</IMPORTDATA>', '</BODY>', '</ENVELOPE>']) + '\n'
text = '\n'.join((' ' + l) if not l.startswith('<ENVELOPE') else l for l in text.split('\n'))
open(sys.argv[1], 'wb').write(b'\xff\xfe' + text.replace('\n', '\r\n').encode('utf-16-le'))
open(sys.argv[2], 'wb').write(('<?xml version="1.0" encoding="utf-8"?>\n' + text).encode('utf-8'))
