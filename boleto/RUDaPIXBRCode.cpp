/*
 * Builds and parses PIX payloads as lists of two-digit ID, two-digit length and value. Setters
 * place each field in the main list or in a nested template list, and AsString checks the
 * mandatory fields, folds the templates into the main list and closes the text with its CRC.
 * SetAsString goes the other way, splitting the main list first and then its templates. The
 * dynamic code adds the location URL and stricter TxId rules by overriding the hooks the base
 * class calls. Lengths are counted in characters, while the CRC runs over Windows-1252 bytes.
 */
#include "boleto/RUDaPIXBRCode.h"

#include <cstdio>
#include <cstdlib>

#include "boleto/RUDaBoletoUtil.h"
#include "platform/rtl/plain_number.h"

namespace boleto {

namespace {
std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}
// Accepts exactly two ASCII digits, so signs and blanks fail; `out` is left alone on failure.
bool twoDigitNumber(const std::string& s, int& out) {
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
  out = (s[0] - '0') * 10 + (s[1] - '0');
  return true;
}
}  // namespace

// --- TLV -------------------------------------------------------------------------------

void TRUDaTLV::SetV(const std::string& v) {
  // Cut to 99 characters because the length field has two digits.
  if (v != v_) v_ = Copy(v, 1, 99);
}
int TRUDaTLV::L() const { return static_cast<int>(Len(v_)); }
// T = 5 with the value "ABC" gives "0503ABC".
std::string TRUDaTLV::AsString() const { return twoDigits(T % 100) + twoDigits(L()) + v_; }
void TRUDaTLV::Clear() {
  T = 0;
  v_.clear();
}
void TRUDaTLV::SetAsString(const std::string& s) {
  int t = 0, l = 0;
  std::string rest = Copy(s, 5, std::string::npos);
  // The declared length must match the rest exactly: "0503ABC" passes, "0503ABCD" does not. T and
  // the value are set only after the checks.
  if (!twoDigitNumber(Copy(s, 1, 2), t) || !twoDigitNumber(Copy(s, 3, 2), l) ||
      static_cast<int>(Len(rest)) != l) {
    Clear();
    throw ERUDaPixException("String TLV inválida");
  }
  T = t;
  v_ = rest;
}

// --- EMV list --------------------------------------------------------------------------

std::string TRUDaEMVList::GetValueID(int id) const {
  // An ID that is not in the list reads as empty text, the same as a removed one.
  if (id >= 100) throw ERUDaPixException("O ID máximo para EMV é 99");
  auto it = entries_.find(id);
  return it == entries_.end() ? std::string() : it->second;
}

// Both limits come from the two-digit ID and length fields. They raise whatever IgnoreErrors says,
// because this class does not know that flag.
void TRUDaEMVList::SetValueID(int id, const std::string& value) {
  if (id >= 100) throw ERUDaPixException("O ID máximo para EMV é 99");
  if (Len(value) >= 100) throw ERUDaPixException("O tamanho máximo para conteúdo EMV é 99");
  if (value.empty())
    entries_.erase(id);
  else
    entries_[id] = value;
}

// The map keeps its IDs sorted, so fields come out in ascending order whatever the order they were
// set in.
std::string TRUDaEMVList::AsString() const {
  std::string out;
  for (const auto& [id, value] : entries_) {
    if (id < 0 || id > 99) continue;
    // Trimming happens only in the written text; a value made of blanks is left out, and the
    // length counts what remains after the trim.
    std::string v = Copy(Trim(value), 1, 99);
    if (v.empty()) continue;
    out += twoDigits(id) + twoDigits(static_cast<int>(Len(v))) + v;
  }
  return out;
}

// The old entries go first, so empty text leaves an empty list, and a failure midway leaves the
// elements read until then. When an ID repeats, the last one stays.
void TRUDaEMVList::SetAsString(const std::string& s) {
  entries_.clear();
  // Walked by characters in one pass: the cost grows with the payload, not its square.
  const std::u32string t = Caracteres(Trim(s));
  std::size_t pos = 0;
  while (pos + 1 < t.size()) {
    int id = 0, l = 0;
    if (!twoDigitNumber(Texto(t, pos, 2), id)) throw ERUDaPixException("String EMV inválida");
    if (!twoDigitNumber(Texto(t, pos + 2, 2), l) || l < 1) throw ERUDaPixException("String EMV inválida");
    SetValueID(id, Texto(t, pos + 4, static_cast<std::size_t>(l)));
    // Skips ID, length and value: "000201" has length 2, so the next element starts at position 6.
    pos += static_cast<std::size_t>(l) + 4;
  }
}

// --- BR Code ---------------------------------------------------------------------------

TRUDaBRCode::TRUDaBRCode() { Clear(); }

// Empties the fields and templates, then restores the defaults; IgnoreErrors keeps its value.
// During the base constructor the virtual AddDefaultValues still resolves to the base version,
// which is why the dynamic class calls Clear again in its own constructor.
void TRUDaBRCode::Clear() {
  ClearList();
  MerchantAccountInformation.ClearList();
  MerchantAccountOtherInformation.ClearList();
  AdditionalDataField.ClearList();
  UnreservedTemplates.ClearList();
  AddDefaultValues();
}

void TRUDaBRCode::AddDefaultValues() {
  SetPayloadFormatIndicator(1);
  SetMerchantCategoryCode(0);
  SetTransactionCurrency(986);
  SetCountryCode("BR");
  // This keeps the additional data template from being empty, so field 62 is written even when no
  // TxId is given.
  SetTxId("***");
}

// With IgnoreErrors set the caller simply carries on, so the code after a call must cope with the
// rejected value.
void TRUDaBRCode::TratarErro(const std::string& mensagem) const {
  if (!IgnoreErrors) throw ERUDaPixException(mensagem);
}

// A missing or non-numeric field reads as 0, which ConferirObrigatorios takes as not informed.
int TRUDaBRCode::PayloadFormatIndicator() const { return static_cast<int>(StrToIntDef(GetValueID(0), 0)); }
void TRUDaBRCode::SetPayloadFormatIndicator(int v) { SetValueID(0, twoDigits(v)); }
int TRUDaBRCode::PointOfInformationMethod() const { return static_cast<int>(StrToIntDef(GetValueID(1), 0)); }
void TRUDaBRCode::SetPointOfInformationMethod(int v) { SetValueID(1, twoDigits(v)); }
void TRUDaBRCode::SetMerchantAccountInformationCards(const std::string& v) { SetValueID(14, Copy(v, 1, 14)); }
int TRUDaBRCode::MerchantCategoryCode() const { return static_cast<int>(StrToIntDef(GetValueID(52), 0)); }
void TRUDaBRCode::SetMerchantCategoryCode(int v) {
  // 0 is accepted as the default and stored as "0000"; 1 to 99 and values above 9999 are refused.
  if ((v >= 1 && v <= 99) || v > 9999) throw ERUDaPixException("MCC fora da Faixa, 0100-9999");
  SetValueID(52, IntZero(v, 4));
}
int TRUDaBRCode::TransactionCurrency() const { return static_cast<int>(StrToIntDef(GetValueID(53), 0)); }
void TRUDaBRCode::SetTransactionCurrency(int v) { SetValueID(53, IntZero(v, 3)); }
// A comma is read as the decimal point; text that does not parse gives a default Decimal instead
// of an error.
rtl::Decimal TRUDaBRCode::TransactionAmount() const {
  std::string s = GetValueID(54);
  for (char& c : s)
    if (c == ',') c = '.';
  return rtl::Decimal::parsePlain(s).value_or(rtl::Decimal());
}
void TRUDaBRCode::SetTransactionAmount(rtl::Decimal v) {
  // An amount that is not positive removes field 54, giving a code without an amount.
  SetValueID(54, v.isPositive() ? ValorPIXComPonto(v) : std::string());
}
// PadRight also cuts, so "bra" is stored as "BR".
void TRUDaBRCode::SetCountryCode(const std::string& v) { SetValueID(58, PadRight(UpperCase(v), 2, ' ')); }
void TRUDaBRCode::SetMerchantName(const std::string& v) { SetValueID(59, RemoveAccents(Copy(Trim(v), 1, 25))); }
void TRUDaBRCode::SetMerchantCity(const std::string& v) { SetValueID(60, RemoveAccents(Copy(Trim(v), 1, 15))); }
void TRUDaBRCode::SetPostalCode(const std::string& v) { SetValueID(61, Digits(v)); }

void TRUDaBRCode::SetTxId(const std::string& v) {
  std::string t = Trim(v);
  if (!t.empty() && t != "***") {
    // Checked before it is stored, so an exception leaves the previous TxId in place; with
    // IgnoreErrors the rejected text is stored all the same.
    ConferirTxId(t);
    AdditionalDataField.SetValueID(5, t);
  } else {
    AdditionalDataField.SetValueID(5, "***");
  }
}

// The base code takes whatever TxId it is given; the dynamic code overrides this with its own
// rule.
void TRUDaBRCode::ConferirTxId(const std::string&) {}

void TRUDaBRCode::ConferirObrigatorios() {
  const std::string falta = "Campo obrigatório, não informado: ";
  if (PayloadFormatIndicator() == 0) TratarErro(falta + "PayloadFormatIndicator");
  // Tested as text and not as a number, because the default "0000" is a valid value that would
  // read as 0.
  if (GetValueID(52).empty()) TratarErro(falta + "MerchantCategoryCode");
  if (TransactionCurrency() == 0) TratarErro(falta + "TransactionCurrency");
  if (CountryCode().empty()) TratarErro(falta + "CountryCode");
  if (MerchantName().empty()) TratarErro(falta + "MerchantName");
  if (MerchantCity().empty()) TratarErro(falta + "MerchantCity");
}

std::string TRUDaBRCode::AsString() {
  ConferirObrigatorios();
  auto gravarTemplate = [this](int id, TRUDaEMVList& lista, const char* gui) {
    // An empty list removes its field. The test comes before the identifier is written, since that
    // entry alone would make the list non-empty.
    if (lista.Empty()) {
      SetValueID(id, "");
      return;
    }
    if (gui) lista.SetValueID(0, gui);
    SetValueID(id, lista.AsString());
  };
  gravarTemplate(26, MerchantAccountInformation, "br.gov.bcb.pix");
  gravarTemplate(27, MerchantAccountOtherInformation, "br.com.other");
  gravarTemplate(62, AdditionalDataField, nullptr);
  gravarTemplate(80, UnreservedTemplates, "br.com.other");
  // The CRC of an earlier build must leave the list first, or it would become part of the body
  // being summed.
  SetValueID(63, "");
  // The CRC covers its own ID and length, "6304", so they are appended before the calculation. The
  // qualified call reaches the plain list writer; an unqualified one would come back to this
  // method.
  std::string corpo = TRUDaEMVList::AsString() + "6304";
  std::string crc = CRC16HexBRCode(corpo);
  SetValueID(63, crc);
  return corpo + crc;
}

// The main list must be parsed first, as the templates are read from its fields; a template that
// is absent leaves its list empty. Defaults are not filled in, and field 63 keeps the CRC as it
// was read.
void TRUDaBRCode::SetAsString(const std::string& s) {
  TRUDaEMVList::SetAsString(s);
  MerchantAccountInformation.SetAsString(GetValueID(26));
  MerchantAccountOtherInformation.SetAsString(GetValueID(27));
  AdditionalDataField.SetAsString(GetValueID(62));
  UnreservedTemplates.SetAsString(GetValueID(80));
}

// --- dynamic payload ---------------------------------------------------------------------

TRUDaPIXQRCodeDinamico::TRUDaPIXQRCodeDinamico() { Clear(); }

void TRUDaPIXQRCodeDinamico::AddDefaultValues() {
  TRUDaBRCode::AddDefaultValues();
  SetPointOfInformationMethod(12);
}

void TRUDaPIXQRCodeDinamico::SetURL(const std::string& v) {
  std::string u = Trim(v);
  if (u.rfind("https://", 0) == 0) u = u.substr(8);
  MerchantAccountInformation.SetValueID(25, u);
}

// Requires 26 to 35 letters and digits. The "***" placeholder does not come here, since SetTxId
// handles it apart.
void TRUDaPIXQRCodeDinamico::ConferirTxId(const std::string& txid) {
  std::string erro = VerificarTxIdPIX(txid, 35, 26);
  if (!erro.empty()) TratarErro(erro);
}

void TRUDaPIXQRCodeDinamico::ConferirObrigatorios() {
  if (URL().empty()) TratarErro("Campo obrigatório, não informado: URL");
  TRUDaBRCode::ConferirObrigatorios();
}

std::string TRUDaPIXQRCodeDinamico::AsString() { return TRUDaBRCode::AsString(); }

// --- free routines ---------------------------------------------------------------------

std::string VerificarTxIdPIX(const std::string& txid, int maximo, int minimo) {
  std::string t = Trim(txid);
  int n = static_cast<int>(Len(t));
  if (n < minimo) return "Chave TxId inferior a " + std::to_string(minimo) + " Caracteres";
  if (n > maximo) return "Chave TxId excede " + std::to_string(maximo) + " Caracteres";
  // Goes byte by byte, so the bytes of an accented letter are refused as well.
  for (char c : t)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
      return "Caracteres inválidos no TxId";
  return {};
}

// The default limit of 77 makes template 26 fit its 99 characters: 4 + 14 for the "br.gov.bcb.pix"
// entry and 4 + 77 for the URL.
std::string VerificarURLPIX(const std::string& url, int maximo) {
  std::string u = Trim(url);
  if (u.rfind("https://", 0) == 0) u = u.substr(8);
  if (u.empty()) return "URL do PIX não informada";
  if (static_cast<int>(u.size()) > maximo) return "URL do PIX excede " + std::to_string(maximo) + " Caracteres";
  static const std::string kPermitidos = "-._~:/?#[]@!$&()*+,;=%";
  for (char c : u)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          kPermitidos.find(c) != std::string::npos))
      return "Caracteres inválidos na URL do PIX";
  const std::string host = u.substr(0, u.find('/'));
  // The search for a dot comes first, so an empty host, as in "/x", returns before front() and
  // back() would read it.
  if (host.find('.') == std::string::npos || host.front() == '.' || host.back() == '.')
    return "URL do PIX sem domínio válido";
  return {};
}

std::string ValorPIXComPonto(rtl::Decimal valor) { return valor.plain(2); }

std::string CRC16HexBRCode(const std::string& texto) {
  std::uint16_t crc = 0xFFFF;
  for (char ch : Utf8ToAnsi(texto)) {
    // Each byte enters at the top of the register and is shifted out bit by bit; "123456789" gives
    // 29B1.
    crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(ch) << 8);
    for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
  }
  char buf[8];
  // Leading zeros are kept, so the text has the four characters that "6304" announces.
  std::snprintf(buf, sizeof buf, "%04X", crc);
  return buf;
}

}  // namespace boleto
