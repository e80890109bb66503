#!/usr/bin/env python3
# Writes daybook_tallyprime_utf16.xml: python3 daybook_tallyprime_utf16.py daybook_tallyprime_utf16.xml
# Writes a day book as TallyPrime writes one: UTF-16LE with a byte-order mark, CRLF, "&#4;"
# marks, both names of each entry list, negative credits, duty heads of either naming.
import sys

def esc(t):
    return t.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')

def ledger(tag, name, amount, party=False, deemed=None, extra=''):
    if deemed is None:
        deemed = amount.startswith('-')
    out = [f'<{tag}>',
           '<OLDAUDITENTRYIDS.LIST TYPE="Number">',
           '<OLDAUDITENTRYIDS>-1</OLDAUDITENTRYIDS>',
           '</OLDAUDITENTRYIDS.LIST>',
           f'<LEDGERNAME>{esc(name)}</LEDGERNAME>',
           '<GSTCLASS>&#4; Not Applicable</GSTCLASS>',
           f'<ISDEEMEDPOSITIVE>{"Yes" if deemed else "No"}</ISDEEMEDPOSITIVE>',
           '<LEDGERFROMITEM>No</LEDGERFROMITEM>',
           f'<ISPARTYLEDGER>{"Yes" if party else "No"}</ISPARTYLEDGER>',
           f'<AMOUNT>{amount}</AMOUNT>',
           '<VATEXPAMOUNT>' + amount + '</VATEXPAMOUNT>']
    if party:
        out += ['<BILLALLOCATIONS.LIST>', '<NAME>1</NAME>', '<BILLTYPE>New Ref</BILLTYPE>',
                f'<AMOUNT>{amount}</AMOUNT>', '</BILLALLOCATIONS.LIST>']
    out.append(extra)
    out.append(f'</{tag}>')
    return '\n'.join(x for x in out if x)

def rate_details(rate):
    half = rate / 2
    def g(v):
        return ('%g' % v)
    return '\n'.join([
        '<RATEDETAILS.LIST>', '<GSTRATEDUTYHEAD>Central Tax</GSTRATEDUTYHEAD>',
        '<GSTRATEVALUATIONTYPE>Based on Value</GSTRATEVALUATIONTYPE>', f'<GSTRATE> {g(half)}</GSTRATE>',
        '</RATEDETAILS.LIST>',
        '<RATEDETAILS.LIST>', '<GSTRATEDUTYHEAD>State Tax</GSTRATEDUTYHEAD>',
        '<GSTRATEVALUATIONTYPE>Based on Value</GSTRATEVALUATIONTYPE>', f'<GSTRATE> {g(half)}</GSTRATE>',
        '</RATEDETAILS.LIST>',
        '<RATEDETAILS.LIST>', '<GSTRATEDUTYHEAD>Integrated Tax</GSTRATEDUTYHEAD>',
        '<GSTRATEVALUATIONTYPE>Based on Value</GSTRATEVALUATIONTYPE>', f'<GSTRATE> {g(rate)}</GSTRATE>',
        '</RATEDETAILS.LIST>',
        '<RATEDETAILS.LIST>', '<GSTRATEDUTYHEAD>Cess</GSTRATEDUTYHEAD>',
        '<GSTRATEVALUATIONTYPE>&#4; Not Applicable</GSTRATEVALUATIONTYPE>',
        '</RATEDETAILS.LIST>'])

def item(tag, name, qty, unit, rate, amount, ledger_name, gst):
    deemed = amount.startswith('-')
    return '\n'.join([
        f'<{tag}>', f'<STOCKITEMNAME>{esc(name)}</STOCKITEMNAME>',
        '<GSTOVRDNISREVCHARGEAPPL>&#4; Not Applicable</GSTOVRDNISREVCHARGEAPPL>',
        '<GSTOVRDNTAXABILITY>Taxable</GSTOVRDNTAXABILITY>',
        '<GSTSOURCETYPE>Stock Item</GSTSOURCETYPE>',
        f'<ISDEEMEDPOSITIVE>{"Yes" if deemed else "No"}</ISDEEMEDPOSITIVE>',
        f'<RATE>{rate}/{unit}</RATE>', f'<AMOUNT>{amount}</AMOUNT>',
        f'<ACTUALQTY> {qty} {unit}</ACTUALQTY>', f'<BILLEDQTY> {qty} {unit}</BILLEDQTY>',
        '<BATCHALLOCATIONS.LIST>', '<GODOWNNAME>Main Location</GODOWNNAME>',
        '<BATCHNAME>Primary Batch</BATCHNAME>', f'<AMOUNT>{amount}</AMOUNT>',
        f'<ACTUALQTY> {qty} {unit}</ACTUALQTY>', f'<BILLEDQTY> {qty} {unit}</BILLEDQTY>',
        '</BATCHALLOCATIONS.LIST>',
        '<ACCOUNTINGALLOCATIONS.LIST>', f'<LEDGERNAME>{esc(ledger_name)}</LEDGERNAME>',
        f'<ISDEEMEDPOSITIVE>{"Yes" if deemed else "No"}</ISDEEMEDPOSITIVE>',
        f'<AMOUNT>{amount}</AMOUNT>',
        rate_details(gst),
        '</ACCOUNTINGALLOCATIONS.LIST>', f'</{tag}>'])

def voucher(kind, date, number, party, body, reference=None, view='Invoice Voucher View'):
    head = [f'<TALLYMESSAGE xmlns:UDF="TallyUDF">',
            f'<VOUCHER REMOTEID="{number}-{date}" VCHKEY="{number}:{date}" VCHTYPE="{kind}" ACTION="Create" OBJVIEW="{view}">',
            '<OLDAUDITENTRYIDS.LIST TYPE="Number">', '<OLDAUDITENTRYIDS>-1</OLDAUDITENTRYIDS>',
            '</OLDAUDITENTRYIDS.LIST>',
            f'<DATE>{date}</DATE>', f'<GUID>{number}-{date}-guid</GUID>',
            '<GSTREGISTRATIONTYPE>Regular</GSTREGISTRATIONTYPE>',
            '<VATDEALERTYPE>Regular</VATDEALERTYPE>',
            '<STATENAME>Rajasthan</STATENAME>', '<COUNTRYOFRESIDENCE>India</COUNTRYOFRESIDENCE>',
            f'<PARTYNAME>{esc(party)}</PARTYNAME>',
            f'<VOUCHERTYPENAME>{kind}</VOUCHERTYPENAME>']
    if reference:
        head.append(f'<REFERENCE>{reference}</REFERENCE>')
    head += [f'<VOUCHERNUMBER>{number}</VOUCHERNUMBER>',
             f'<PARTYLEDGERNAME>{esc(party)}</PARTYLEDGERNAME>',
             '<BASICBASEPARTYNAME>' + esc(party) + '</BASICBASEPARTYNAME>',
             '<CSTFORMISSUETYPE>&#4; Not Applicable</CSTFORMISSUETYPE>',
             '<CSTFORMRECVTYPE>&#4; Not Applicable</CSTFORMRECVTYPE>',
             f'<PERSISTEDVIEW>{view}</PERSISTEDVIEW>',
             '<VCHGSTCLASS>&#4; Not Applicable</VCHGSTCLASS>',
             f'<ISINVOICE>{"Yes" if view.startswith("Invoice") else "No"}</ISINVOICE>',
             f'<EFFECTIVEDATE>{date}</EFFECTIVEDATE>']
    return '\n'.join(head + [body, '</VOUCHER>', '</TALLYMESSAGE>'])

V = []
# 1: a sale, items in INVENTORYENTRIES.LIST, a discount as a negative credit, Central and State
# Tax ledgers, a rounding down on "Rounding Off" as a negative credit.
V.append(voucher('Sales', '20240402', '1', 'Kaveri Foods', '\n'.join([
    item('INVENTORYENTRIES.LIST', 'Rice', '10', 'KGS', '50.00', '500.00', 'Sales', 5),
    item('INVENTORYENTRIES.LIST', 'Sugar', '5', 'KGS', '44.00', '220.00', 'Sales', 5),
    ledger('LEDGERENTRIES.LIST', 'Kaveri Foods', '-708.00', party=True),
    ledger('LEDGERENTRIES.LIST', 'Discount Allowed', '-45.60', deemed=False),
    ledger('LEDGERENTRIES.LIST', 'Central Tax', '16.86'),
    ledger('LEDGERENTRIES.LIST', 'State Tax', '16.86'),
    ledger('LEDGERENTRIES.LIST', 'Rounding Off', '-0.12', deemed=False)])))
# 2: an inter-state sale, ledger entries in ALLLEDGERENTRIES.LIST, a charge below zero, IGST on
# an "Integrated Tax" ledger, a rounding up.
V.append(voucher('Sales', '20240403', '2', 'Patil Stores', '\n'.join([
    ledger('ALLLEDGERENTRIES.LIST', 'Patil Stores', '-1400.00', party=True),
    ledger('ALLLEDGERENTRIES.LIST', 'Other Charges', '-0.16', deemed=False),
    ledger('ALLLEDGERENTRIES.LIST', 'Integrated Tax', '149.98'),
    ledger('ALLLEDGERENTRIES.LIST', 'Rounding Off', '0.18'),
    item('INVENTORYENTRIES.LIST', 'Blue Pen', '100', 'PCS', '12.50', '1250.00', 'Sales', 12)])))
# 3: both ALL lists, a round-up on "Rounding Off" that belongs to no line.
V.append(voucher('Sales', '20240404', '3', 'Kaveri Foods', '\n'.join([
    item('ALLINVENTORYENTRIES.LIST', 'Notebook', '2', 'PCS', '100.25', '200.50', 'Sales', 12),
    ledger('ALLLEDGERENTRIES.LIST', 'Kaveri Foods', '-225.00', party=True),
    ledger('ALLLEDGERENTRIES.LIST', 'Central Tax', '12.03'),
    ledger('ALLLEDGERENTRIES.LIST', 'State Tax', '12.03'),
    ledger('ALLLEDGERENTRIES.LIST', 'Rounding Off', '0.44')])))
# 4: a sale turned round: the party credited, the sales ledger debited.
V.append(voucher('Sales', '20240405', '4', 'Kaveri Foods', '\n'.join([
    ledger('LEDGERENTRIES.LIST', 'Kaveri Foods', '500.00', party=True),
    ledger('LEDGERENTRIES.LIST', 'Sales', '-500.00')]), view='Accounting Voucher View'))
# 5: a sale of value 0.
V.append(voucher('Sales', '20240406', '5', 'Kaveri Foods', '\n'.join([
    item('INVENTORYENTRIES.LIST', 'Blue Pen', '1', 'PCS', '0.00', '0.00', 'Sales', 12),
    ledger('LEDGERENTRIES.LIST', 'Kaveri Foods', '0.00', party=True)])))
# 6: tax alone, no taxable value.
V.append(voucher('Sales', '20240407', '6', 'Kaveri Foods', '\n'.join([
    ledger('LEDGERENTRIES.LIST', 'Kaveri Foods', '-18.00', party=True),
    ledger('LEDGERENTRIES.LIST', 'Central Tax', '9.00'),
    ledger('LEDGERENTRIES.LIST', 'State Tax', '9.00')])))
# 7: numbers restart with the year: sale 1 again.
V.append(voucher('Sales', '20250401', '1', 'Kaveri Foods', '\n'.join([
    item('INVENTORYENTRIES.LIST', 'Rice', '1', 'KGS', '50.00', '50.00', 'Sales', 5),
    ledger('LEDGERENTRIES.LIST', 'Kaveri Foods', '-52.50', party=True),
    ledger('LEDGERENTRIES.LIST', 'Central Tax', '1.25'),
    ledger('LEDGERENTRIES.LIST', 'State Tax', '1.25')])))
# 8: a purchase, items debited in INVENTORYENTRIES.LIST, a discount received as a negative
# debit, a rounding down on "Round Off A/c".
V.append(voucher('Purchase', '20240408', '11', 'Mehta Traders', '\n'.join([
    ledger('LEDGERENTRIES.LIST', 'Mehta Traders', '1150.00', party=True),
    item('INVENTORYENTRIES.LIST', 'Rice', '25', 'KGS', '40.00', '-1000.00', 'Purchase', 18),
    ledger('LEDGERENTRIES.LIST', 'Discount Received', '25.00', deemed=True),
    ledger('LEDGERENTRIES.LIST', 'Central Tax', '-87.75'),
    ledger('LEDGERENTRIES.LIST', 'State Tax', '-87.75'),
    ledger('LEDGERENTRIES.LIST', 'Round Off A/c', '0.50', deemed=True)]), reference='PB-11'))
# 9: an inter-state purchase in the accounting view, on a purchase ledger of the file's own.
V.append(voucher('Purchase', '20240409', '12', 'Delhi Wholesale', '\n'.join([
    ledger('ALLLEDGERENTRIES.LIST', 'Delhi Wholesale', '590.00', party=True),
    ledger('ALLLEDGERENTRIES.LIST', 'Purchase Account', '-500.00'),
    ledger('ALLLEDGERENTRIES.LIST', 'Integrated Tax', '-90.00')]),
    reference='DW-7', view='Accounting Voucher View'))
# 10: a purchase turned round: the supplier debited.
V.append(voucher('Purchase', '20240410', '13', 'Mehta Traders', '\n'.join([
    ledger('LEDGERENTRIES.LIST', 'Mehta Traders', '-236.00', party=True),
    ledger('LEDGERENTRIES.LIST', 'Purchase Account', '200.00'),
    ledger('LEDGERENTRIES.LIST', 'Central Tax', '18.00'),
    ledger('LEDGERENTRIES.LIST', 'State Tax', '18.00')]), reference='MT-9'))
# 11: a receipt, another kind.
V.append(voucher('Receipt', '20240411', '1', 'Kaveri Foods', '\n'.join([
    ledger('ALLLEDGERENTRIES.LIST', 'Kaveri Foods', '708.00', party=True),
    ledger('ALLLEDGERENTRIES.LIST', 'Cash', '-708.00')]), view='Accounting Voucher View'))

text = '\n'.join([
    '<ENVELOPE>', '<HEADER>', '<TALLYREQUEST>Import Data</TALLYREQUEST>', '</HEADER>', '<BODY>',
    '<IMPORTDATA>', '<REQUESTDESC>', '<REPORTNAME>Vouchers</REPORTNAME>', '<STATICVARIABLES>',
    '<SVCURRENTCOMPANY>Shree Traders</SVCURRENTCOMPANY>', '</STATICVARIABLES>', '</REQUESTDESC>',
    '<REQUESTDATA>'] + V + ['</REQUESTDATA>', '</IMPORTDATA>', '</BODY>', '</ENVELOPE>']) + '\n'
# Tally indents by one blank per level; the depth is not needed to read it, so a fixed blank.
text = '\n'.join((' ' + l) if not l.startswith('<ENVELOPE') else l for l in text.split('\n'))
data = b'\xff\xfe' + text.replace('\n', '\r\n').encode('utf-16-le')
open(sys.argv[1], 'wb').write(data)
