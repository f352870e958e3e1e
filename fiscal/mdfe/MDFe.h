/*
 * Holds one manifest in memory as a tree of plain structures, with TMDFe at the root owning each
 * group by value. Code that reads a manifest fills the tree and code that writes one walks it;
 * LerMDFeIni and GerarMDFeIni do so for INI text. The groups of the four transport modes exist
 * side by side, and Ide.modal tells which one belongs to the manifest. The group structures
 * compare member by member, which is what lets the root compare two whole manifests.
 */
#pragma once
// The MDF-e (model 58) record: one member per group and field of the layout, named as
// its tag. It holds no rules: trimming, formatting and every check happen in the writer.
// Lists own their items; New appends a fresh item (with its own groups and lists).
#include <optional>
#include <string>

#include "fiscal/base/fscSignature.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "fiscal/mdfe/MDFeConversao.h"
#include "fiscal/mdfe/ProcMDFe.h"
#include "fiscal/nfe/TLista.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

// The issuer group is named as its tag, emit; a Qt translation unit has that word as an
// empty keyword macro, which would swallow the member's name.
#ifdef emit
#undef emit
#endif

namespace fiscal::mdfe {

using TDateTime = rtl::DateTime;
using rtl::Decimal;

struct TinfMDFe {
  std::string Id;  // "MDFe" + the 44-digit key, set by the writer
  // Zero or less means that no version was set. LerMDFeIni leaves exactly 1.0 or 3.0 here.
  double versao = 0;
  // versao="3.00"; "1.00" when versao is 0 or less.
  std::string VersaoStr() const;
  // Being defaulted, this comparison takes in a new field by itself, here and in the groups below.
  // TMDFe::operator== is written by hand and does not.
  bool operator==(const TinfMDFe&) const = default;
};

struct TinfMunCarregaCollectionItem {
  int cMunCarrega = 0;
  std::string xMunCarrega;
  bool operator==(const TinfMunCarregaCollectionItem&) const = default;
};
// The order of the list is kept in the INI text, where the first state of the route is PERC001 and
// the second PERC002.
struct TinfPercursoCollectionItem {
  std::string UFPer;
  bool operator==(const TinfPercursoCollectionItem&) const = default;
};

struct TIde {
  int cUF = 0;
  // A new record is a production one, and LerMDFeIni does not change that, so a caller that wants
  // another environment sets it itself.
  TfscTipoAmbiente tpAmb = taProducao;
  TTpEmitenteMDFe tpEmit = teTransportadora;
  // Starts as ttNenhum, but LerMDFeIni reads an absent tpTransp as code 1, which is ttETC.
  TTransportadorMDFe tpTransp = ttNenhum;
  std::string modelo;
  int serie = 0;
  int nMDF = 0;
  int cMDF = 0;  // 0 or -1: drawn by the writer
  int cDV = 0;
  // Selects which of rodo, aereo, aquav and ferrov GerarMDFeIni writes. Changing it does not clear
  // the groups of the other modes.
  TModalMDFe modal = moRodoviario;
  TDateTime dhEmi;
  // The UTC offset each date-time was read with ("-02:00"); empty: the state's, as a new
  // manifest is written.
  std::string dhEmiFuso;
  // The empty braces give the enumeration's zero value, so the field is never left uninitialised.
  TfscTipoEmissao tpEmis{};
  TfscProcessoEmissao procEmi{};
  std::string verProc;
  std::string UFIni;
  std::string UFFim;
  TLista<TinfMunCarregaCollectionItem> infMunCarrega;
  TLista<TinfPercursoCollectionItem> infPercurso;
  TDateTime dhIniViagem;
  std::string dhIniViagemFuso;
  TIndicador indCanalVerde = tiNao;
  TIndicador indCarregaPosterior = tiNao;
  bool operator==(const TIde&) const = default;
};

struct TenderEmit {
  std::string xLgr, nro, xCpl, xBairro;
  int cMun = 0;
  std::string xMun;
  // As a number it loses leading zeros: 01234567 is held as 1234567, so text made from it has to
  // be padded back to eight digits.
  int CEP = 0;
  std::string UF, fone, email;
  bool operator==(const TenderEmit&) const = default;
};

struct Temit {
  std::string CNPJCPF, IE, xNome, xFant;
  TenderEmit enderEmit;
  bool operator==(const Temit&) const = default;
};

// ---- road ------------------------------------------------------------------------------
struct TinfCIOTCollectionItem {
  std::string CIOT, CNPJCPF;
  bool operator==(const TinfCIOTCollectionItem&) const = default;
};
struct TdispCollectionItem {
  std::string CNPJForn, CNPJPg, nCompra;
  Decimal vValePed;
  // tvpNenhum has the empty text as its code, so a voucher without a type is written with an empty
  // value.
  TtpValePed tpValePed = tvpNenhum;
  bool operator==(const TdispCollectionItem&) const = default;
};
struct TvalePed {
  TLista<TdispCollectionItem> disp;
  TcategCombVeic categCombVeic = tcNenhum;
  bool operator==(const TvalePed&) const = default;
};
// The two fields belong together: GerarMDFeIni writes them only when the number is filled and the
// value is not zero.
struct TinfContrato {
  std::string NroContrato;
  Decimal vContratoGlobal;
  bool operator==(const TinfContrato&) const = default;
};
struct TinfContratanteCollectionItem {
  std::string xNome, CNPJCPF, idEstrangeiro;
  TinfContrato infContrato;
  bool operator==(const TinfContratanteCollectionItem&) const = default;
};
struct TCompCollectionItem {
  TComp tpComp = tcValePedagio;
  Decimal vComp;
  std::string xComp;
  bool operator==(const TCompCollectionItem&) const = default;
};
struct TInfPrazoCollectionItem {
  int nParcela = 0;
  TDateTime dVenc;
  Decimal vParcela;
  bool operator==(const TInfPrazoCollectionItem&) const = default;
};
// Holds three alternative destinations. When the INI reader finds more than one it keeps the first
// of PIX, CNPJIPEF and the pair codBanco and codAgencia.
struct TinfBanc {
  std::string codBanco, codAgencia, CNPJIPEF, PIX;
  bool operator==(const TinfBanc&) const = default;
};
// One freight payment, used both by the road group of a manifest and by the detail of a payment
// event, so a change here reaches both. The instalments in infPrazo go with indPag ipPrazo;
// LerPagamentos ignores them for ipVista.
struct TinfPagCollectionItem {
  std::string xNome, CNPJCPF, idEstrangeiro;
  TLista<TCompCollectionItem> Comp;
  Decimal vContrato;
  // A new item starts as tiSim, while the INI reader turns an absent key into tiNao.
  TIndicador indAltoDesemp = tiSim;
  TIndPag indPag = ipVista;
  Decimal vAdiant;
  TIndicador indAntecipaAdiant = tiNao;
  TLista<TInfPrazoCollectionItem> infPrazo;
  TtpAntecip tpAntecip = taNenhum;
  TinfBanc infBanc;
  bool operator==(const TinfPagCollectionItem&) const = default;
};
struct TinfANTT {
  std::string RNTRC;
  TLista<TinfCIOTCollectionItem> infCIOT;
  TLista<TinfContratanteCollectionItem> infContratante;
  TvalePed valePed;
  TLista<TinfPagCollectionItem> infPag;
  bool operator==(const TinfANTT&) const = default;
};
// The INI reader takes an owner as present only when CNPJCPF is filled. UF is the owner's state
// and is saved as UFProp, because the owner shares a section with the vehicle.
struct Tprop {
  std::string CNPJCPF, RNTRC, xNome, IE, UF;
  TpcteProp tpProp = tpTACAgregado;
  bool operator==(const Tprop&) const = default;
};
struct TcondutorCollectionItem {
  std::string xNome, CPF;
  bool operator==(const TcondutorCollectionItem&) const = default;
};
// In the INI text the plate decides whether the vehicle is written or read. The drivers in
// condutor do not depend on it.
struct TveicTracao {
  std::string cInt, placa, RENAVAM;
  int tara = 0;
  std::optional<int> capKG;  // optional in the document: a 0 written is kept, none stays none
  int capM3 = 0;
  Tprop prop;
  TLista<TcondutorCollectionItem> condutor;
  TpcteTipoRodado tpRod = trNaoAplicavel;
  TpcteTipoCarroceria tpCar = tcNaoAplicavel;
  std::string UF;
  bool operator==(const TveicTracao&) const = default;
};
struct TveicReboqueCollectionItem {
  std::string cInt, placa, RENAVAM;
  // Unlike the tractor's capKG, this one is a plain number, so a capacity not given and a capacity
  // of 0 look the same.
  int tara = 0, capKG = 0, capM3 = 0;
  Tprop prop;
  TpcteTipoCarroceria tpCar = tcNaoAplicavel;
  std::string UF;
  bool operator==(const TveicReboqueCollectionItem&) const = default;
};
struct TlacresCollectionItem {
  std::string nLacre;
  bool operator==(const TlacresCollectionItem&) const = default;
};
using TlacresCollection = TLista<TlacresCollectionItem>;

struct Trodo {
  std::string RNTRC, CIOT;  // layout 1.00
  TinfANTT infANTT;         // layout 3.00
  TveicTracao veicTracao;
  TLista<TveicReboqueCollectionItem> veicReboque;
  TvalePed valePed;  // layout 1.00
  std::string codAgPorto;
  TlacresCollection lacRodo;  // layout 3.00
  bool operator==(const Trodo&) const = default;
};

// ---- air, water, rail ------------------------------------------------------------------
struct Taereo {
  std::string nac, matr, nVoo, cAerEmb, cAerDes;
  TDateTime dVoo;
  bool operator==(const Taereo&) const = default;
};
struct TinfTermCarregCollectionItem {
  std::string cTermCarreg, xTermCarreg;
  bool operator==(const TinfTermCarregCollectionItem&) const = default;
};
struct TinfTermDescarregCollectionItem {
  std::string cTermDescarreg, xTermDescarreg;
  bool operator==(const TinfTermDescarregCollectionItem&) const = default;
};
struct TinfEmbCombCollectionItem {
  std::string cEmbComb, xBalsa;
  bool operator==(const TinfEmbCombCollectionItem&) const = default;
};
struct TinfUnidCargaVaziaCollectionItem {
  std::string idUnidCargaVazia;
  TfscUnidCarga tpUnidCargaVazia = ucContainer;
  bool operator==(const TinfUnidCargaVaziaCollectionItem&) const = default;
};
struct TinfUnidTranspVaziaCollectionItem {
  std::string idUnidTranspVazia;
  TfscUnidTransp tpUnidTranspVazia = utRodoTracao;
  bool operator==(const TinfUnidTranspVaziaCollectionItem&) const = default;
};
struct Taquav {
  std::string CNPJAgeNav;  // layout 1.00
  std::string irin;        // layout 3.00
  // nViagem is saved in INI text under the key nViag.
  std::string tpEmb, cEmbar, xEmbar, nViagem, cPrtEmb, cPrtDest, prtTrans;
  TTipoNavegacao tpNav = tnInterior;
  TLista<TinfTermCarregCollectionItem> infTermCarreg;
  TLista<TinfTermDescarregCollectionItem> infTermDescarreg;
  TLista<TinfEmbCombCollectionItem> infEmbComb;
  TLista<TinfUnidCargaVaziaCollectionItem> infUnidCargaVazia;
  TLista<TinfUnidTranspVaziaCollectionItem> infUnidTranspVazia;
  bool operator==(const Taquav&) const = default;
};
struct TvagCollectionItem {
  Decimal pesoBC, pesoR;
  std::string tpVag, serie;
  int nVag = 0, nSeq = 0;
  Decimal TU;
  bool operator==(const TvagCollectionItem&) const = default;
};
struct Tferrov {
  std::string xPref;
  TDateTime dhTrem;
  std::string dhTremFuso;  // as read; empty: the state's
  std::string xOri, xDest;
  // A count given on its own: the INI functions copy it and do not compare it with the size of
  // vag.
  int qVag = 0;
  TLista<TvagCollectionItem> vag;
  bool operator==(const Tferrov&) const = default;
};

// ---- documents -------------------------------------------------------------------------
struct TinfUnidCargaCollectionItem {
  TfscUnidCarga tpUnidCarga = ucContainer;
  std::string idUnidCarga;
  TlacresCollection lacUnidCarga;
  Decimal qtdRat;
  bool operator==(const TinfUnidCargaCollectionItem&) const = default;
};
// Nests two levels deep: a transport unit has its own seals and a list of cargo units, each again
// with seals. In INI section names each level adds three digits, so cargo unit 3 of unit 1 of
// document 001002 is numbered 001002001003.
struct TinfUnidTranspCollectionItem {
  TfscUnidTransp tpUnidTransp = utRodoTracao;
  std::string idUnidTransp;
  TlacresCollection lacUnidTransp;
  TLista<TinfUnidCargaCollectionItem> infUnidCarga;
  Decimal qtdRat;
  bool operator==(const TinfUnidTranspCollectionItem&) const = default;
};
using TinfUnidTranspCTeCollection = TLista<TinfUnidTranspCollectionItem>;
struct TPeriCollectionItem {
  // All six are kept as text, quantities included, so they come back from an INI text as they were
  // typed.
  std::string nONU, xNomeAE, xClaRisco, grEmb, qTotProd, qVolTipo;
  bool operator==(const TPeriCollectionItem&) const = default;
};
using TPeriCTeCollection = TLista<TPeriCollectionItem>;
struct TinfEntregaParcial {
  Decimal qtdTotal, qtdParcial;
  bool operator==(const TinfEntregaParcial&) const = default;
};
struct TinfCTeCollectionItem {
  // indReentrega is text and not an indicator, which keeps an empty value apart from a written 0.
  std::string chCTe, SegCodBarra, indReentrega;
  TinfUnidTranspCTeCollection infUnidTransp;
  TPeriCTeCollection peri;
  TinfEntregaParcial infEntregaParcial;
  bool operator==(const TinfCTeCollectionItem&) const = default;
};
struct TinfCTCollectionItem {
  std::string nCT;
  int serie = 0, subser = 0;
  TDateTime dEmi;
  Decimal vCarga;
  TinfUnidTranspCTeCollection infUnidTransp;
  bool operator==(const TinfCTCollectionItem&) const = default;
};
struct TinfNFeCollectionItem {
  std::string chNFe, SegCodBarra, indReentrega;
  TinfUnidTranspCTeCollection infUnidTransp;
  TPeriCTeCollection peri;
  bool operator==(const TinfNFeCollectionItem&) const = default;
};
struct TinfNFCollectionItem {
  std::string CNPJ, UF;
  int nNF = 0, serie = 0;
  TDateTime dEmi;
  Decimal vNF;
  int PIN = 0;
  TinfUnidTranspCTeCollection infUnidTransp;
  bool operator==(const TinfNFCollectionItem&) const = default;
};
struct TinfMDFeTranspCollectionItem {
  std::string chMDFe, indReentrega;
  TinfUnidTranspCTeCollection infUnidTransp;
  TPeriCTeCollection peri;
  bool operator==(const TinfMDFeTranspCollectionItem&) const = default;
};
// The documents to unload in one municipality, in one list per kind. Each list counts from 1, so a
// CT-e and an NF-e can have the same position.
struct TinfMunDescargaCollectionItem {
  int cMunDescarga = 0;
  std::string xMunDescarga;
  TLista<TinfCTeCollectionItem> infCTe;
  TLista<TinfCTCollectionItem> infCT;
  TLista<TinfNFeCollectionItem> infNFe;
  TLista<TinfNFCollectionItem> infNF;
  TLista<TinfMDFeTranspCollectionItem> infMDFeTransp;
  bool operator==(const TinfMunDescargaCollectionItem&) const = default;
};
struct TinfDoc {
  TLista<TinfMunDescargaCollectionItem> infMunDescarga;
  bool operator==(const TinfDoc&) const = default;
};

// ---- insurance, totals, others ---------------------------------------------------------
struct TAverCollectionItem {
  std::string nAver;
  bool operator==(const TAverCollectionItem&) const = default;
};
struct TSegCollectionItem {
  TRspSegMDFe respSeg = rsEmitente;
  std::string CNPJCPF, xSeg, CNPJ, nApol;
  TLista<TAverCollectionItem> aver;
  bool operator==(const TSegCollectionItem&) const = default;
};
struct Ttot {
  // The totals are stored values. Adding a document to infDoc does not change them, so whoever
  // fills the manifest must keep them in step.
  int qCTe = 0, qCT = 0, qNFe = 0, qNF = 0, qMDFe = 0;
  Decimal vCarga;
  TUnidMed cUnid = uM3;
  Decimal qCarga;
  bool operator==(const Ttot&) const = default;
};
struct TautXMLCollectionItem {
  std::string CNPJCPF;
  bool operator==(const TautXMLCollectionItem&) const = default;
};
struct TinfAdic {
  std::string infAdFisco, infCpl;
  bool operator==(const TinfAdic&) const = default;
};
struct TinfRespTec {
  std::string CNPJ, xContato, email, fone;
  int idCSRT = 0;
  std::string hashCSRT;
  bool operator==(const TinfRespTec&) const = default;
};
struct TinfMDFeSupl {
  std::string qrCodMDFe;
  bool operator==(const TinfMDFeSupl&) const = default;
};
struct TinfLocal {
  int CEP = 0;
  // Coordinates are doubles, unlike the Decimal amounts; GerarMDFeIni writes them with six
  // decimals, -23.5 as -23.500000.
  double latitude = 0;
  double longitude = 0;
  bool operator==(const TinfLocal&) const = default;
};
// GerarMDFeIni leaves this group out, both places included, when xProd is empty.
struct TprodPred {
  TCarga tpCarga = tcGranelSolido;
  std::string xProd, cEAN, NCM;
  TinfLocal infLocalCarrega, infLocalDescarrega;
  bool operator==(const TprodPred&) const = default;
};

// The root of the record. Its copy operations are written out because the protocol and the
// signature are copied through Assign, so a member added here has to be added to them and to the
// comparison as well.
class TMDFe {
 public:
  TinfMDFe infMDFe;
  TIde Ide;
  Temit emit;
  Trodo rodo;
  Taereo aereo;
  Taquav aquav;
  Tferrov ferrov;
  TinfDoc infDoc;
  TLista<TSegCollectionItem> seg;
  Ttot tot;
  TlacresCollection lacres;
  TLista<TautXMLCollectionItem> autXML;
  TinfAdic infAdic;
  TinfRespTec infRespTec;
  TinfMDFeSupl infMDFeSupl;
  TprodPred prodPred;
  TProcMDFe procMDFe;
  TSignature signature;

  TMDFe() = default;
  TMDFe(const TMDFe& o);
  // Replaces the whole content and does not merge: lists of the target are replaced by those of
  // the source.
  TMDFe& operator=(const TMDFe& o);
  // Equal in every field (the field writers of the protocol and signature aside).
  bool operator==(const TMDFe& o) const;
};

}  // namespace fiscal::mdfe
