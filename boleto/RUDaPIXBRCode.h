#pragma once
// PIX BR Code: EMV merchant-presented QR payloads as tag-length-value lists closed by
// a CRC-16/CCITT-FALSE field; built, parsed and checked here.
#include <map>
#include <stdexcept>
#include <string>
#include "platform/rtl/decimal.h"

namespace boleto {

class ERUDaPixException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One element: ID, length and value.
class TRUDaTLV {
 public:
  int T = 0;
  const std::string& V() const { return v_; }
  void SetV(const std::string& v);
  int L() const;
  std::string AsString() const;
  // Parses "IDLLvalue"; raises "String TLV inválida" (and clears) when malformed.
  void SetAsString(const std::string& s);
  void Clear();
  void Assign(const TRUDaTLV& o) { *this = o; }

 private:
  std::string v_;
};

// A list of elements by ID.
class TRUDaEMVList {
 public:
  virtual ~TRUDaEMVList() = default;
  std::string GetValueID(int id) const;
  // An empty value removes the entry.
  void SetValueID(int id, const std::string& value);
  bool Empty() const { return entries_.empty(); }
  void ClearList() { entries_.clear(); }
  std::string AsString() const;
  void SetAsString(const std::string& s);

 private:
  std::map<int, std::string> entries_;
};

class TRUDaBRCode : public TRUDaEMVList {
 public:
  TRUDaBRCode();
  bool IgnoreErrors = false;
  TRUDaEMVList MerchantAccountInformation;       // template 26
  TRUDaEMVList MerchantAccountOtherInformation;  // template 27
  TRUDaEMVList AdditionalDataField;              // template 62
  TRUDaEMVList UnreservedTemplates;              // template 80

  void Clear();
  void Assign(const TRUDaBRCode& o) { *this = o; }
  // Builds the payload with its CRC (write: parses one).
  virtual std::string AsString();
  void SetAsString(const std::string& s);

  int PayloadFormatIndicator() const;
  void SetPayloadFormatIndicator(int v);
  int PointOfInformationMethod() const;
  void SetPointOfInformationMethod(int v);
  std::string MerchantAccountInformationCards() const { return GetValueID(14); }
  void SetMerchantAccountInformationCards(const std::string& v);
  int MerchantCategoryCode() const;
  void SetMerchantCategoryCode(int v);
  int TransactionCurrency() const;
  void SetTransactionCurrency(int v);
  rtl::Decimal TransactionAmount() const;
  void SetTransactionAmount(rtl::Decimal v);
  std::string CountryCode() const { return GetValueID(58); }
  void SetCountryCode(const std::string& v);
  std::string MerchantName() const { return GetValueID(59); }
  void SetMerchantName(const std::string& v);
  std::string MerchantCity() const { return GetValueID(60); }
  void SetMerchantCity(const std::string& v);
  std::string PostalCode() const { return GetValueID(61); }
  void SetPostalCode(const std::string& v);
  std::string TxId() const { return AdditionalDataField.GetValueID(5); }
  void SetTxId(const std::string& v);
  std::string CRC16() const { return GetValueID(63); }

 protected:
  virtual void AddDefaultValues();
  virtual void ConferirTxId(const std::string& txid);
  void TratarErro(const std::string& mensagem) const;
  virtual void ConferirObrigatorios();
};

// Dynamic payload: the QR points to a payment location URL.
class TRUDaPIXQRCodeDinamico : public TRUDaBRCode {
 public:
  TRUDaPIXQRCodeDinamico();
  std::string URL() const { return MerchantAccountInformation.GetValueID(25); }
  void SetURL(const std::string& v);
  std::string AsString() override;

 protected:
  void AddDefaultValues() override;
  void ConferirTxId(const std::string& txid) override;
  void ConferirObrigatorios() override;
};

// Error text for a TxId outside minimo..maximo letters and digits; empty when it passes.
std::string VerificarTxIdPIX(const std::string& txid, int maximo, int minimo);
// Error text for the location URL of a dynamic code (with or without "https://") that is
// longer than `maximo`, has no host with a dot before its path, or holds a character a
// URL does not (a blank, a quote, an angle bracket, a control or non-ASCII byte); empty
// when it passes. A URL read from a file goes through it before it reaches a code.
std::string VerificarURLPIX(const std::string& url, int maximo = 77);
// Two decimals with a point and no thousands separator: 1234.50.
std::string ValorPIXComPonto(rtl::Decimal valor);
// CRC-16/CCITT-FALSE of the text's single-byte code page bytes, four hex digits.
std::string CRC16HexBRCode(const std::string& texto);

}  // namespace boleto
