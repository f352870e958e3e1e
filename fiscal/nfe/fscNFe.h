/*
 * Declares the value types a note is assembled from, nested from small leaf records up to TNFe at
 * the end. Callers fill and read the public fields directly, and repeated groups grow through
 * New() on their list. A group that was not filled shows its defaults, so its presence has to be
 * judged from its content. Comparison is mostly defaulted, which makes a newly added field join
 * equality and copying by itself; TInfNFe and TSignature have hand-written comparisons that must
 * be extended by hand. SetXMLString hands the model to TNFeR, while Assign replaces it with a copy
 * of another model.
 */
#pragma once
// The in-memory NF-e (model 55) / NFC-e (model 65): one object per document whose
// groups and fields carry the names of the published layout. It holds data only; the
// writer (TNFeW) turns it into XML and the reader (TNFeR) fills it from XML.
//
// Groups are members and lists are TLista members, so every group always exists, a
// copy is deep and shares nothing with its source, and two models compare field by field.
// Money, quantities and rates are rtl::Decimal (four decimals); dates are rtl::DateTime,
// a null date meaning "no date".
#include <string>
#include <vector>

#include "fiscal/base/fscSignature.h"
#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoImpostos.h"
#include "fiscal/codes/fscConversaoNFe.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "platform/rtl/decimal.h"
#include "fiscal/nfe/TLista.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

using TDateTime = rtl::DateTime;

// ---- document, identification and parties ------------------------------------------

class TInfNFe {
 public:
  // Holds the access key that ConferirChaveComCampos compares with the note's fields, so changing
  // a field that is part of the key requires a new ID.
  std::string ID;

  // Has to be declared because the copy constructor below suppresses the implicit default
  // constructor, which TNFe relies on.
  TInfNFe() = default;
  // A copy takes the version as read, so an unset version becomes 2.00.
  TInfNFe(const TInfNFe& o) : ID(o.ID), versao_(o.Versao()) {}
  // Normalises like the copy constructor, even on self-assignment, where an unset version becomes
  // 2.0. Declaring the copy operations also suppresses the implicit moves, so moving a TNFe copies
  // this group through the same path.
  TInfNFe& operator=(const TInfNFe& o) {
    ID = o.ID;
    versao_ = o.Versao();
    return *this;
  }
  // The stored version when above 0, else 2.00.
  double Versao() const { return versao_ > 0 ? versao_ : 2.0; }
  // Stores the value unchecked: zero, a negative number or NaN is kept but reads back as 2.0.
  void setVersao(double v) { versao_ = v; }
  // versao="4.00" (two decimals, "."); versao="2.00" when the version is unset.
  std::string VersaoStr() const;
  // Compares the version as read, so an unset version equals an explicit 2.0. Without this, a
  // copy, which stores 2.0, would differ from its unset source.
  bool operator==(const TInfNFe& o) const { return ID == o.ID && Versao() == o.Versao(); }

 private:
  // 0 means unset. Versao() and VersaoStr() each apply the 2.00 fallback on their own, so a
  // different default has to be changed in both.
  double versao_ = 0;
};

// In the layout this group is a sibling of infNFe, outside the signed element, so filling it
// leaves the signed content unchanged.
struct TinfNFeSupl {
  std::string qrCode;
  std::string urlChave;
  bool operator==(const TinfNFeSupl&) const = default;
};

// Identifies a referenced paper note by its parts, as it has no access key. AAMM is text so that
// the leading zero of 0803 survives.
struct TRefNF {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNF = 0;
  bool operator==(const TRefNF&) const = default;
};

// The rural producer's counterpart of TRefNF. Here modelo is text, so "04" and "4" compare as
// different.
struct TRefNFP {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string modelo;
  int serie = 0;
  int nNF = 0;
  bool operator==(const TRefNFP&) const = default;
};

struct TRefECF {
  TfscECFModRef modelo = ECFModRefVazio;
  std::string nECF;
  std::string nCOO;
  bool operator==(const TRefECF&) const = default;
};

// One referenced document. The layout takes a single kind of reference per entry, while this item
// has room for all kinds at once, so whoever fills it should fill one.
struct TNFrefCollectionItem {
  std::string refNFe;
  std::string refNFeSig;
  std::string refCTe;
  TRefNF RefNF;
  TRefNFP RefNFP;
  TRefECF RefECF;
  bool operator==(const TNFrefCollectionItem&) const = default;
};
using TNFrefCollection = TLista<TNFrefCollectionItem>;

struct TIde {
  int cUF = 0;
  // Part of the access key, where it takes eight digits. The int drops leading zeros, so 1234 has
  // to be written as 00001234.
  int cNF = 0;
  std::string natOp;
  TfscIndicadorPagamento indPag = ipVista;
  int modelo = 0;
  int serie = 0;
  int nNF = 0;
  TDateTime dEmi;
  TDateTime dSaiEnt;
  // The exit time as a value of its own; layout 2.00 has it as a field separate from the date in
  // dSaiEnt.
  TDateTime hSaiEnt;
  // The UTC offsets of dhEmi, dhSaiEnt and dhCont as a read note wrote them ("-02:00");
  // empty: the offset of the issuer's state at that moment.
  std::string dEmiFuso, dSaiEntFuso, dhContFuso;
  // Starts as an incoming note, so a sale has to set this explicitly.
  TfscTipoNFe tpNF = tnEntrada;
  TfscDestinoOperacao idDest = doInterna;
  int cMunFG = 0;
  TNFrefCollection NFref;
  TfscTipoImpressao tpImp = tiSemGeracao;
  TfscTipoEmissao tpEmis = teNormal;
  // The last digit of the 44-digit access key, calculated from the other 43; a new series or
  // number calls for a new calculation.
  int cDV = 0;
  // A fresh note starts in production, whereas TContextoRegras and TRetEnvNFe start in
  // homologation. Set it explicitly so that note and rule context agree.
  TfscTipoAmbiente tpAmb = taProducao;
  TfscFinalidadeNFe finNFe = fnNormal;
  TfscConsumidorFinal indFinal = cfNao;
  TfscPresencaComprador indPres = pcNao;
  TindIntermed indIntermed = iiSemOperacao;
  TfscProcessoEmissao procEmi = peAplicativoContribuinte;
  std::string verProc;
  // Goes with xJust: the moment and the reason of entering contingency. Both stay empty for a
  // normal emission (teNormal).
  TDateTime dhCont;
  std::string xJust;
  bool operator==(const TIde&) const = default;
};

// The address of the issuer (TenderEmit) and of the recipient (TenderDest).
struct TEndereco {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  // The number loses leading zeros: 01000000 is held as 1000000 and needs padding to eight digits
  // when written.
  int CEP = 0;
  // 0 on a bare address; the Brazil preset comes from TNFe's constructor, so a TEmit or TDest
  // created on its own lacks it.
  int cPais = 0;
  std::string xPais;
  std::string fone;
  bool operator==(const TEndereco&) const = default;
};
using TenderEmit = TEndereco;
using TenderDest = TEndereco;

struct TEmit {
  // One text field for both kinds of taxpayer number, told apart by length: 14 characters for a
  // CNPJ, 11 for a CPF.
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TfscCRT CRT = crtRegimeNormal;
  bool operator==(const TEmit&) const = default;
};

// Describes the tax office that issues a loose note; on a taxpayer's own note the group stays at
// its defaults.
struct TAvulsa {
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  TDateTime dEmi;
  rtl::Decimal vDAR;
  std::string repEmi;
  TDateTime dPag;
  bool operator==(const TAvulsa&) const = default;
};

struct TDest {
  std::string CNPJCPF;
  // Identifies a foreign recipient and is an alternative to CNPJCPF, not an addition to it.
  std::string idEstrangeiro;
  std::string xNome;
  TenderDest EnderDest;
  // Starts as a registered contributor, which goes with a filled IE; a final consumer without
  // registration needs another value.
  TfscindIEDest indIEDest = inContribuinte;
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string Email;
  bool operator==(const TDest&) const = default;
};

// The pick-up place (TRetirada) and the delivery place (TEntrega).
struct TLocal {
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string Email;
  std::string IE;
  bool operator==(const TLocal&) const = default;
};
using TRetirada = TLocal;
using TEntrega = TLocal;

// One person or company permitted to obtain the XML. The layout limits how many there may be, but
// TLista sets no upper bound.
struct TautXMLCollectionItem {
  std::string CNPJCPF;
  bool operator==(const TautXMLCollectionItem&) const = default;
};
using TautXMLCollection = TLista<TautXMLCollectionItem>;

// ---- items and products --------------------------------------------------------------

struct TobsItem {
  // The same pair as TobsCollectionItem, but held once per item instead of in a list, so two empty
  // texts mean there is no observation.
  std::string xCampo;
  std::string xTexto;
  bool operator==(const TobsItem&) const = default;
};

struct TveicProd {
  TfscTipoOperacao tpOP = toVendaConcessionaria;
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string Cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  // Compared as text although CombDescricao reads it as a number, so "2" and "02" are different
  // values to operator==.
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  int anoMod = 0;
  int anoFab = 0;
  std::string tpPint;
  int tpVeic = 0;
  int espVeic = 0;
  std::string VIN;
  TfscCondicaoVeiculo condVeic = cvAcabado;
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;
  // The print text of tpComb ("02 - GASOLINA"); tpComb itself outside the table.
  std::string CombDescricao() const;
  bool operator==(const TveicProd&) const = default;
};

// One production lot of an item. Goods drawn from two lots take two entries, each with its own
// quantity in qLote.
struct TRastroCollectionItem {
  std::string nLote;
  rtl::Decimal qLote;
  TDateTime dFab;
  TDateTime dVal;
  std::string cAgreg;
  bool operator==(const TRastroCollectionItem&) const = default;
};
using TRastroCollection = TLista<TRastroCollectionItem>;

struct TmedCollectionItem {
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  // Layout 4.00 carries a medicine's lots in TProd's rastro list; the lot, quantity and date
  // fields here belong to older layouts.
  std::string nLote;
  rtl::Decimal qLote;
  TDateTime dFab;
  TDateTime dVal;
  rtl::Decimal vPMC;
  bool operator==(const TmedCollectionItem&) const = default;
};
using TmedCollection = TLista<TmedCollectionItem>;

struct TarmaCollectionItem {
  TfscTipoArma tpArma = taUsoPermitido;
  std::string nSerie;
  std::string nCano;
  std::string descr;
  bool operator==(const TarmaCollectionItem&) const = default;
};
using TarmaCollection = TLista<TarmaCollectionItem>;

struct TCIDE {
  // Base, rate and product are stored side by side and nothing here multiplies them, so a change
  // to one leaves the others as they were.
  rtl::Decimal qBCProd, vAliqProd, vCIDE;
  bool operator==(const TCIDE&) const = default;
};
struct TICMSComb {
  rtl::Decimal vBCICMS, vICMS, vBCICMSST, vICMSST;
  bool operator==(const TICMSComb&) const = default;
};
struct TICMSInter {
  rtl::Decimal vBCICMSSTDest, vICMSSTDest;
  bool operator==(const TICMSInter&) const = default;
};
struct TICMSCons {
  rtl::Decimal vBCICMSSTCons, vICMSSTCons;
  std::string UFcons;
  bool operator==(const TICMSCons&) const = default;
};
struct Tencerrante {
  int nBico = 0, nBomba = 0, nTanque = 0;
  // Pump meter readings before and after the fuelling: 1000.000 and 1040.500 correspond to 40.500
  // sold.
  rtl::Decimal vEncIni, vEncFin;
  bool operator==(const Tencerrante&) const = default;
};
// One origin of a fuel with its percentage; a blend from two states takes two entries.
struct TorigCombCollectionItem {
  TindImport indImport = iiNacional;
  int cUFOrig = 0;
  rtl::Decimal pOrig;
  bool operator==(const TorigCombCollectionItem&) const = default;
};
using TorigCombCollection = TLista<TorigCombCollectionItem>;

struct TComb {
  int cProdANP = 0;
  rtl::Decimal pMixGN;
  std::string descANP;
  rtl::Decimal pGLP, pGNn, pGNi, vPart;
  std::string CODIF;
  // Despite its name, a quantity: the fuel invoiced at ambient temperature.
  rtl::Decimal qTemp;
  std::string UFcons;
  TCIDE CIDE;
  TICMSComb ICMS;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
  rtl::Decimal pBio;
  TorigCombCollection origComb;
  bool operator==(const TComb&) const = default;
};

struct TAdiCollectionItem {
  // nAdicao is the addition's number within the import declaration, and nSeqAdi the item's
  // position within that addition.
  int nAdicao = 0;
  int nSeqAdi = 0;
  std::string cFabricante;
  rtl::Decimal vDescDI;
  std::string nDraw;
  bool operator==(const TAdiCollectionItem&) const = default;
};
using TAdiCollection = TLista<TAdiCollectionItem>;

struct TDICollectionItem {
  std::string nDi;
  TDateTime dDi;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb;
  TfscTipoViaTransp tpViaTransp = tvMaritima;
  rtl::Decimal vAFRMM;
  TfscTipoIntermedio tpIntermedio = tiContaPropria;
  // CNPJ and UFTerceiro describe the third party of an import made on another's behalf or to
  // order; they do not apply to tiContaPropria.
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  TAdiCollection adi;
  bool operator==(const TDICollectionItem&) const = default;
};
using TDICollection = TLista<TDICollectionItem>;

struct TNVECollectionItem {
  std::string NVE;
  bool operator==(const TNVECollectionItem&) const = default;
};
using TNVECollection = TLista<TNVECollectionItem>;

struct TdetExportCollectionItem {
  std::string nDraw;
  // nRE, chNFe and qExport belong together and describe an indirect export; nDraw can stand
  // without them.
  std::string nRE;
  std::string chNFe;
  rtl::Decimal qExport;
  bool operator==(const TdetExportCollectionItem&) const = default;
};
using TdetExportCollection = TLista<TdetExportCollectionItem>;

struct TProd {
  std::string cProd;
  // Stored, not derived from the position in Det: New() leaves it 0, and Delete() does not
  // renumber the items that follow.
  int nItem = 0;
  // Text because leading zeros count in a GTIN and because the layout also accepts the words SEM
  // GTIN for goods without one.
  std::string cEAN;
  std::string cBarra;
  std::string xProd;
  std::string NCM;
  TNVECollection NVE;
  std::string EXTIPI;
  std::string CFOP;
  std::string uCom;
  rtl::Decimal qCom;
  // Unit prices: the layout allows ten decimals; the money type keeps four, rounded once
  // half away from zero where a document carries more.
  rtl::Decimal vUnCom;
  // Take this total as stored rather than recalculating it from the rounded price. A price of
  // 0.12345678 is kept as 0.1235, so 1000 units would give 123.50 where the document says 123.46.
  rtl::Decimal vProd;
  std::string cEANTrib;
  std::string cBarraTrib;
  std::string uTrib;
  // The same goods expressed in the taxable unit: 2 boxes at 60.00 and 24 pieces at 5.00 both make
  // a vProd of 120.00.
  rtl::Decimal qTrib;
  rtl::Decimal vUnTrib;
  rtl::Decimal vFrete, vSeg, vDesc, vOutro;
  // Tells whether the item's vProd counts towards the note's total; it does unless changed.
  TfscIndicadorTotal IndTot = itSomaTotalNFe;
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  // The layout allows one of veicProd, med, arma, comb and nRECOPI per item. All of them exist
  // here, so the one in use shows by its content.
  TveicProd veicProd;
  TmedCollection med;
  TarmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  std::string CEST;
  TfscIndEscala indEscala = ieNenhum;
  // The manufacturer's number, which the layout asks for when indEscala declares production on a
  // non-relevant scale.
  std::string CNPJFab;
  std::string cBenef;
  bool operator==(const TProd&) const = default;
};

// ---- item taxes ----------------------------------------------------------------------

struct TICMS {
  TfscOrigemMercadoria orig = oeNacional;
  // CST and CSOSN are alternatives: the normal regime uses the first, Simples Nacional the second.
  // CST starts at the real code cst00, so it does not show by itself which applies; the issuer's
  // CRT does.
  TfscCSTIcms CST = cst00;
  TfscCSOSNIcms CSOSN = csosnVazio;
  TfscDeterminacaoBaseIcms modBC = dbiMargemValorAgregado;
  // pRedBC is a percentage taken off the base: 100.00 reduced by 10 gives a vBC of 90.00, and 18
  // percent of that is a vICMS of 16.20.
  rtl::Decimal pRedBC, vBC, pICMS, vICMS;
  TfscDeterminacaoBaseIcmsST modBCST = dbisPrecoTabelado;
  rtl::Decimal pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
  std::string UFST;
  rtl::Decimal pBCOp, vBCSTRet, vICMSSTRet;
  // Starts at a real reason, mdiTaxi, so it carries meaning only together with a vICMSDeson above
  // zero; motDesICMSST relates to vICMSSTDeson in the same way.
  TfscMotivoDesoneracaoICMS motDesICMS = mdiTaxi;
  rtl::Decimal pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif;
  // Poverty-fund surcharge in three sets of base, rate and amount: the operation itself, tax
  // substitution, and substitution withheld earlier.
  rtl::Decimal vBCFCP, pFCP, vFCP, vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet;
  rtl::Decimal pST, pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet, vICMSSubstituto, vICMSSTDeson;
  TfscMotivoDesoneracaoICMS motDesICMSST = mdiTaxi;
  rtl::Decimal pFCPDif, vFCPDif, vFCPEfet;
  // Single-phase fuel tax charges an amount per unit instead of a percentage: 1000 units at 1.2500
  // give 1250.00.
  rtl::Decimal adRemICMS, vICMSMono, qBCMono, adRemICMSReten, vICMSMonoReten, qBCMonoReten;
  rtl::Decimal pRedAdRem;
  // Qualifies pRedAdRem; with no reduction this starting value says nothing.
  TmotRedAdRem motRedAdRem = motTranspColetivo;
  rtl::Decimal vICMSMonoOp, vICMSMonoDif, adRemICMSRet, vICMSMonoRet, qBCMonoRet;
  bool operator==(const TICMS&) const = default;
};

struct TIPI {
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  int qSelo = 0;
  std::string cEnq;
  TfscCstIpi CST = ipi00;
  // vIPI follows from either vBC with pIPI or qUnid with vUnid: 200.00 at 5 percent and 20 units
  // at 0.50 both give 10.00.
  rtl::Decimal vBC, qUnid, vUnid, pIPI, vIPI;
  bool operator==(const TIPI&) const = default;
};

struct TII {
  rtl::Decimal vBc, vDespAdu, vII, vIOF;
  bool operator==(const TII&) const = default;
};

struct TPIS {
  TfscCstPis CST = pis01;
  // Two ways of charging share this group: vBC with pPIS by value, or qBCProd with vAliqProd by
  // quantity.
  rtl::Decimal vBC, pPIS, vPIS, qBCProd, vAliqProd;
  bool operator==(const TPIS&) const = default;
};

struct TPISST {
  rtl::Decimal vBc, pPis, qBCProd, vAliqProd, vPIS;
  // States whether the substituted PIS is part of the note's total; ispNenhum leaves the question
  // unanswered.
  TIndSomaPISST indSomaPISST = ispNenhum;
  bool operator==(const TPISST&) const = default;
};

struct TCOFINS {
  TfscCstCofins CST = cof01;
  // Has a vBCProd that TPIS lacks, so code handling both groups cannot assume matching fields.
  rtl::Decimal vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
  bool operator==(const TCOFINS&) const = default;
};

struct TCOFINSST {
  rtl::Decimal vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
  TIndSomaCOFINSST indSomaCOFINSST = iscNenhum;
  bool operator==(const TCOFINSST&) const = default;
};

struct TISSQN {
  rtl::Decimal vBC, vAliq, vISSQN;
  // The municipality where the taxable event occurred; cMun below is the one where the tax is due,
  // and the two may differ.
  int cMunFG = 0;
  std::string cListServ;
  TfscISSQNcSitTrib cSitTrib = ISSQNcSitTribVazio;
  rtl::Decimal vDeducao, vOutro, vDescIncond, vDescCond;
  // Starts at iirSim, as indIncentivo starts at iiSim, so a service without withholding or
  // incentive has to set both.
  TfscindISSRet indISSRet = iirSim;
  rtl::Decimal vISSRet;
  TfscindISS indISS = iiExigivel;
  std::string cServico;
  int cMun = 0;
  int cPais = 0;
  std::string nProcesso;
  TfscindIncentivo indIncentivo = iiSim;
  bool operator==(const TISSQN&) const = default;
};

// Shares the rate difference of an interstate sale to a final consumer. On a base of 1000.00 with
// 18 percent at the destination and 12 interstate, 60.00 is to be shared, and pICMSInterPart is
// the destination's percentage of it.
struct TICMSUFDest {
  rtl::Decimal vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart,
      vFCPUFDest, vICMSUFDest, vICMSUFRemet;
  bool operator==(const TICMSUFDest&) const = default;
};

// Holds goods and service taxes side by side. A service item uses ISSQN instead of ICMS, yet its
// ICMS still reads cst00, so that code alone does not prove the item is goods.
struct TImposto {
  // An approximate tax burden given for the consumer's information; it is not added to the amount
  // payable.
  rtl::Decimal vTotTrib;
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
  bool operator==(const TImposto&) const = default;
};

struct TDetCollectionItem {
  TProd Prod;
  TImposto Imposto;
  // The percentage of the goods being returned, with the IPI given back in vIPIDevol; both stay
  // zero outside a return.
  rtl::Decimal pDevol;
  rtl::Decimal vIPIDevol;
  std::string infAdProd;
  TobsItem obsCont;
  TobsItem obsFisco;
  bool operator==(const TDetCollectionItem&) const = default;
};
using TDetCollection = TLista<TDetCollectionItem>;

// ---- totals, transport, billing, payment and the remaining groups --------------------

struct TICMSTot {
  // Stored totals, not sums taken from Det: adding, changing or deleting an item leaves them as
  // they were until the caller sets them again.
  rtl::Decimal vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST,
      vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS,
      vOutro, vNF, vTotTrib, vICMSMono, vICMSMonoReten, vICMSMonoRet, qBCMono, qBCMonoReten,
      qBCMonoRet;
  bool operator==(const TICMSTot&) const = default;
};

struct TISSQNtot {
  // Covers the service items; the vPIS and vCOFINS here are separate from those in ICMSTot.
  rtl::Decimal vServ, vBC, vISS, vPIS, vCOFINS;
  TDateTime dCompet;
  rtl::Decimal vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
  TfscRegTribISSQN cRegTrib = RTISSMicroempresaMunicipal;
  bool operator==(const TISSQNtot&) const = default;
};

struct TretTrib {
  rtl::Decimal vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
  bool operator==(const TretTrib&) const = default;
};

struct TTotal {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
  bool operator==(const TTotal&) const = default;
};

struct TTransporta {
  std::string CNPJCPF, xNome, IE, xEnder, xMun, UF;
  bool operator==(const TTransporta&) const = default;
};

struct TretTransp {
  // ICMS withheld on the freight service: a vBCRet of 500.00 at 12 percent gives a vICMSRet of
  // 60.00.
  rtl::Decimal vServ, vBCRet, pICMSRet, vICMSRet;
  std::string CFOP;
  int cMunFG = 0;
  bool operator==(const TretTransp&) const = default;
};

// The towing vehicle (TveicTransp) and each trailer (TreboqueCollectionItem).
struct TVeiculo {
  std::string placa, UF, RNTC;
  bool operator==(const TVeiculo&) const = default;
};
using TveicTransp = TVeiculo;
using TreboqueCollectionItem = TVeiculo;
using TreboqueCollection = TLista<TreboqueCollectionItem>;

struct TLacresCollectionItem {
  std::string nLacre;
  bool operator==(const TLacresCollectionItem&) const = default;
};
using TLacresCollection = TLista<TLacresCollectionItem>;

struct TVolCollectionItem {
  int qVol = 0;
  std::string esp, marca, nVol;
  rtl::Decimal pesoL, pesoB;
  TLacresCollection Lacres;
  bool operator==(const TVolCollectionItem&) const = default;
};
using TVolCollection = TLista<TVolCollectionItem>;

struct TTransp {
  // Starts with freight on the issuer's account, so a note without transport has to say so.
  TfscModalidadeFrete modFrete = mfContaEmitente;
  TTransporta Transporta;
  TretTransp retTransp;
  // In the layout, a towing vehicle with its trailers, a rail wagon (vagao) and a barge (balsa)
  // are alternatives.
  TveicTransp veicTransp;
  TVolCollection Vol;
  TreboqueCollection Reboque;
  std::string vagao;
  std::string balsa;
  bool operator==(const TTransp&) const = default;
};

struct TFat {
  std::string nFat;
  // vLiq is vOrig less vDesc, as in 1000.00 - 50.00 = 950.00, and is supplied by the caller.
  rtl::Decimal vOrig, vDesc, vLiq;
  bool operator==(const TFat&) const = default;
};

struct TDupCollectionItem {
  // Text, because layout 4.00 numbers instalments 001, 002 and so on, with the zeros.
  std::string nDup;
  TDateTime dVenc;
  rtl::Decimal vDup;
  bool operator==(const TDupCollectionItem&) const = default;
};
using TDupCollection = TLista<TDupCollectionItem>;

struct TCobr {
  TFat Fat;
  TDupCollection Dup;
  bool operator==(const TCobr&) const = default;
};

struct TpagCollectionItem {
  // Layout 4.00 gives the indicator for each payment; Ide.indPag serves older layouts and starts
  // at ipVista instead.
  TfscIndicadorPagamento indPag = ipNenhum;
  TfscFormaPagamento tPag = fpDinheiro;
  std::string xPag;
  rtl::Decimal vPag;
  TtpIntegra tpIntegra = tiNaoInformado;
  std::string CNPJ;
  // The cast marks the brand as not informed, so a switch over card brands has to allow for this
  // value.
  TfscBandeiraCartao tBand = static_cast<TfscBandeiraCartao>(ValorNaoInformado);
  std::string cAut;
  bool operator==(const TpagCollectionItem&) const = default;
};

// Clear() comes from TLista and empties the payments but leaves vTroco, which has to be reset
// separately.
class TpagCollection : public TLista<TpagCollectionItem> {
 public:
  // Change belongs to the payments as a whole: 100.00 handed over for 87.50 leaves 12.50.
  rtl::Decimal vTroco;
  bool operator==(const TpagCollection&) const = default;
};

// Identifies the marketplace through which the sale was made and goes with Ide.indIntermed.
struct TinfIntermed {
  std::string CNPJ;
  std::string idCadIntTran;
  bool operator==(const TinfIntermed&) const = default;
};

// A taxpayer (obsCont) or tax-office (obsFisco) observation of the additional information.
struct TobsCollectionItem {
  std::string xCampo;
  std::string xTexto;
  bool operator==(const TobsCollectionItem&) const = default;
};
using TobsContCollectionItem = TobsCollectionItem;
using TobsFiscoCollectionItem = TobsCollectionItem;
using TobsContCollection = TLista<TobsContCollectionItem>;
using TobsFiscoCollection = TLista<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem {
  std::string nProc;
  TfscIndicadorProcesso indProc = ipSEFAZ;
  TtpAto tpAto = taNenhum;
  bool operator==(const TprocRefCollectionItem&) const = default;
};
using TprocRefCollection = TLista<TprocRefCollectionItem>;

struct TInfAdic {
  // Text of interest to the tax office; the taxpayer's own free text goes into infCpl.
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;
  bool operator==(const TInfAdic&) const = default;
};

struct TExporta {
  std::string UFembarq, xLocEmbarq, UFSaidaPais, xLocExporta, xLocDespacho;
  bool operator==(const TExporta&) const = default;
};

struct TCompra {
  std::string xNEmp, xPed, xCont;
  bool operator==(const TCompra&) const = default;
};

struct TForDiaCollectionItem {
  // Day of the month, so 0 marks an entry that was not filled.
  int dia = 0;
  rtl::Decimal qtde;
  bool operator==(const TForDiaCollectionItem&) const = default;
};
using TForDiaCollection = TLista<TForDiaCollectionItem>;

struct TDeducCollectionItem {
  std::string xDed;
  rtl::Decimal vDed;
  bool operator==(const TDeducCollectionItem&) const = default;
};
using TDeducCollection = TLista<TDeducCollectionItem>;

struct TCana {
  std::string safra;
  std::string ref;
  TForDiaCollection fordia;
  // These three totals are double, unlike the Decimal quantities elsewhere, so equality is exact
  // binary comparison: 0.1 + 0.2 does not equal 0.3.
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  // vLiqFor is vFor less vTotDed: 5000.00 with 200.00 of deductions leaves 4800.00.
  rtl::Decimal vFor, vTotDed, vLiqFor;
  bool operator==(const TCana&) const = default;
};

struct TinfRespTec {
  std::string CNPJ, xContato, email, fone;
  int idCSRT = 0;
  // Calculated from the secret code that idCSRT numbers and the note's access key, so a new key
  // needs a new hash.
  std::string hashCSRT;
  bool operator==(const TinfRespTec&) const = default;
};

// ---- the document ------------------------------------------------------------------

// Signature blocks are equal when their four values are.
bool operator==(const TSignature& a, const TSignature& b);

class TNFe {
 public:
  TNFe();

  TInfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TautXMLCollection autXML;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  TpagCollection pag;
  TinfIntermed infIntermed;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  TCana cana;
  TinfNFeSupl infNFeSupl;
  // Takes part in equality, so signing a note makes it differ from its unsigned copy.
  TSignature signature;
  TProcNFe procNFe;
  TinfRespTec infRespTec;

  // Of a note read from XML: the text exactly as received (what is stored of a
  // received note, and what its signature is checked on), and what the reader reported
  // (content the model does not hold, an Id that disagrees with the fields).
  std::string XMLOriginal;
  // Editing the model afterwards updates neither this list nor XMLOriginal; both describe the
  // document as it was read.
  std::vector<std::string> AvisosLeitura;

  // Replaces everything, XMLOriginal and AvisosLeitura included, and an unset version arrives as
  // 2.0 through TInfNFe's assignment.
  void Assign(const TNFe& source) { *this = source; }
  // Reads the NF-e XML into this model (TNFeR); the model is cleared first.
  void SetXMLString(const std::string& xml);

  // Also compares XMLOriginal and AvisosLeitura, so a note read from XML can differ from one built
  // by hand with the same layout fields. The TSignature comparison has to be declared before this
  // line for the default to work.
  bool operator==(const TNFe&) const = default;
};

}  // namespace fiscal
