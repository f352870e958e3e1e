#pragma once
// The CF-e-SAT consumer receipt (fiscal model 59) in memory. One object carries both
// stages of a receipt: the sale data the application hands to the device (only the
// fields the application may fill) and the authorised receipt the device returns (the
// same data completed with key, numbers, date, totals and signatures). TCFeW writes
// either stage, TCFeR reads either stage back.
//
// Money, quantities, rates and unit prices are rtl::Decimal (four decimals); the unit
// price of a fuel item carries three of them.
#include <string>
#include <vector>

#include "fiscal/base/fscSignature.h"
#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoImpostos.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace fiscal::cfe {

using rtl::Decimal;

struct TInfCFe {
  Decimal versao;          // layout of an authorised receipt (0.07, 0.08)
  Decimal versaoDadosEnt;  // layout of the sale data the application writes
  int versaoSB = 0;        // the device's basic software
  std::string ID;          // the 44 digits of the access key, without "CFe"
  void Clear() { *this = {}; }
};

struct Tide {
  int cUF = 0;
  int cNF = 0;
  int modelo = 0;
  int nserieSAT = 0;
  int nCFe = 0;
  rtl::DateTime dhEmi;
  int cDV = 0;
  TfscTipoAmbiente tpAmb = taHomologacao;
  std::string CNPJ;  // software house
  std::string signAC;
  std::string assinaturaQRCODE;
  int numeroCaixa = 0;

  rtl::Date dEmi() const { return dhEmi.date; }
  rtl::Time hEmi() const { return dhEmi.time; }
  void setdEmi(const rtl::Date& d) { dhEmi.date = d; }
  void sethEmi(const rtl::Time& t) { dhEmi.time = t; }
  void Clear() { *this = {}; }
  // The part that changes from sale to sale at one cash register.
  void ClearSessao() {
    cNF = nCFe = cDV = 0;
    dhEmi = {};
    assinaturaQRCODE.clear();
  }
};

struct TenderEmit {
  std::string xLgr, nro, xCpl, xBairro, xMun;
  int CEP = 0;
};

struct TEmit {
  std::string CNPJ, xNome, xFant;
  TenderEmit EnderEmit;
  std::string IE, IM;
  TfscRegTrib cRegTrib = RTSimplesNacional;
  TfscRegTribISSQN cRegTribISSQN = RTISSNenhum;
  TfscindRatISSQN indRatISSQN = irSim;
  void Clear() { *this = {}; }
};

struct TDest {
  std::string CNPJCPF, xNome;
  void Clear() { *this = {}; }
};

struct TEntrega {
  std::string xLgr, nro, xCpl, xBairro, xMun, UF;
  void Clear() { *this = {}; }
  bool Vazia() const {
    return xLgr.empty() && nro.empty() && xCpl.empty() && xBairro.empty() && xMun.empty() &&
           UF.empty();
  }
};

struct TobsFiscoDetCollectionItem {
  std::string xCampoDet, xTextoDet;
};

struct TProd {
  std::string cProd, cEAN;
  bool EhCombustivel = false;
  std::string xProd, NCM, CEST, CFOP, uCom;
  Decimal qCom;
  Decimal vUnCom;
  Decimal vProd;
  TfscindRegra indRegra = irArredondamento;
  Decimal vDesc, vOutro, vItem, vRatDesc, vRatAcr;
  std::vector<TobsFiscoDetCollectionItem> obsFiscoDet;
};

struct TICMS {
  TfscOrigemMercadoria orig = oeNacional;
  TfscCSTIcms CST = cst00;
  TfscCSOSNIcms CSOSN = csosnVazio;
  Decimal pICMS, vICMS;
};

struct TPIS {
  TfscCstPis CST = pis01;
  Decimal vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

struct TPISST {
  Decimal vBc, pPis, qBCProd, vAliqProd, vPIS;
};

struct TCOFINS {
  TfscCstCofins CST = cof01;
  Decimal vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
};

struct TCOFINSST {
  Decimal vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
};

struct TISSQN {
  Decimal vDeducISSQN, vBC, vAliq, vISSQN;
  int cMunFG = 0;
  std::string cListServ, cServTribMun;
  int cNatOp = 0;  // above 0: a service taxed by ISSQN
  TfscindIncentivo indIncFisc = iiNao;
};

struct TImposto {
  Decimal vItem12741;
  TICMS ICMS;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
};

struct TDetCollectionItem {
  int nItem = 0;  // set by the caller; written as it stands
  TProd Prod;
  TImposto Imposto;
  std::string infAdProd;
};

struct TICMSTot {
  Decimal vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro;
};

struct TISSQNtot {
  Decimal vBC, vISS, vPIS, vCOFINS, vPISST, vCOFINSST;
};

struct TDescAcrEntr {
  Decimal vDescSubtot, vAcresSubtot;
};

struct TTotal {
  TICMSTot ICMSTot;
  Decimal vCFe;
  TISSQNtot ISSQNtot;
  TDescAcrEntr DescAcrEntr;
  Decimal vCFeLei12741;
  void Clear() { *this = {}; }
};

struct TMPCollectionItem {
  TfscCodigoMP cMP = mpDinheiro;
  Decimal vMP;
  int cAdmC = 0;
  std::string cAut;
};

// The payment means and the change given.
struct TMPCollection {
  std::vector<TMPCollectionItem> Itens;
  Decimal vTroco;
  TMPCollectionItem& Add() { return Itens.emplace_back(); }
  std::size_t Count() const { return Itens.size(); }
  TMPCollectionItem& operator[](std::size_t i) { return Itens[i]; }
  const TMPCollectionItem& operator[](std::size_t i) const { return Itens[i]; }
  void Clear() {
    Itens.clear();
    vTroco = {};
  }
};

struct TobsFiscoCollectionItem {
  std::string xCampo, xTexto;
};

struct TInfAdic {
  std::string infCpl;
  std::vector<TobsFiscoCollectionItem> obsFisco;  // layout 0.07 and earlier
  void Clear() { *this = {}; }
};

class TCFe {
 public:
  TCFe() { Clear(); }

  bool IdentarXML = false;
  TInfCFe infCFe;
  Tide ide;
  TEmit Emit;
  TDest Dest;
  TEntrega Entrega;
  std::vector<TDetCollectionItem> Det;
  std::string NomeArquivo;
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  int TamanhoIdentacao = 3;
  TTotal Total;
  TMPCollection Pagto;
  TInfAdic InfAdic;
  std::vector<TobsFiscoCollectionItem> obsFisco;  // layout 0.08 and later
  TSignature signature;
  bool AjustarTagNro = true;

  TDetCollectionItem& AddDet() { return Det.emplace_back(); }

  // Everything, the data fixed at a cash register included.
  void Clear();
  // What changes from sale to sale: keeps infCFe, the fixed part of ide and Emit.
  void ClearSessao();

  // The sale form (true) or the full form (false), UTF-8 with its XML declaration; the
  // text becomes XMLOriginal.
  std::string GerarXML(bool apenasTagsAplicacao);
  const std::string& XMLOriginal() const { return xmlOriginal_; }
  // XMLOriginal while there is one, else the full form written from the model.
  std::string AsXMLString();
  // Reads a receipt or sale data; XMLOriginal keeps exactly these bytes. A value that
  // cannot be converted raises EConvertError naming it (the model keeps what was read).
  void SetXMLString(const std::string& valor);

  bool LoadFromFile(const std::string& arquivo);
  // Writes AsXMLString byte for byte; nothing for an empty name.
  bool SaveToFile(const std::string& arquivo);
  // Fills the model from an INI text or file (see fscCFeIni.cpp).
  bool LoadFromIni(const std::string& iniArquivoOuString);

 private:
  std::string xmlOriginal_;
};

// True when the first 50 characters declare a UTF-8 encoding.
bool DeclaraUTF8(std::string_view xml);

}  // namespace fiscal::cfe
