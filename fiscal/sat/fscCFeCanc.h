#pragma once
// The cancellation CF-e: the request the application writes (the key of the receipt to
// cancel and its own data) and the authorised cancellation receipt the device returns.
// Its groups are its own, not the sale receipt's.
#include <string>
#include <vector>

#include "fiscal/base/fscSignature.h"
#include "fiscal/sat/fscCFe.h"

namespace fiscal::cfe::canc {

struct TInfCFe {
  Decimal versao;
  std::string ID;      // the cancellation receipt's key (44 digits)
  std::string chCanc;  // the key of the receipt cancelled, "CFe" + 44 digits
  rtl::DateTime dhEmi;
};

struct Tide {
  int cUF = 0, cNF = 0, modelo = 0, nserieSAT = 0, nCFe = 0;
  rtl::DateTime dhEmi;  // of the cancelled sale
  int cDV = 0;
  std::string CNPJ, signAC, assinaturaQRCODE;
  int numeroCaixa = 0;
};

struct TEmit {
  std::string CNPJ, xNome, xFant;
  TenderEmit EnderEmit;
  std::string IE, IM;
};

struct TInfAdic {
  std::vector<TobsFiscoCollectionItem> obsFisco;
};

class TCFeCanc {
 public:
  bool IdentarXML = false;
  TInfCFe infCFe;
  Tide ide;
  TEmit Emit;
  std::string DestCNPJCPF;
  std::string NomeArquivo;
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  int TamanhoIdentacao = 3;
  Decimal vCFe;
  TInfAdic InfAdic;
  TSignature signature;

  void Clear();
  void ClearSessao();
  // The request (true) or the full receipt (false), with its UTF-8 declaration.
  std::string GerarXML(bool apenasTagsAplicacao);
  const std::string& XMLOriginal() const { return xmlOriginal_; }
  std::string AsXMLString();
  void SetXMLString(const std::string& valor);
  bool LoadFromFile(const std::string& arquivo);
  bool SaveToFile(const std::string& arquivo);
  // The digits of the key followed by "-can-cfe.xml".
  std::string ObterNomeArquivo() const;

 private:
  std::string xmlOriginal_;
};

}  // namespace fiscal::cfe::canc
