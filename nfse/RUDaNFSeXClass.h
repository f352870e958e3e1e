/*
 * Nests a whole note under TNFSe: the parties, the service with its amounts, items and deductions,
 * the payment terms, the cancellation, and infNFSe with its own number and amounts. Members are
 * held by value, so each type must stand above the ones that use it, and a group exists even when
 * nothing filled it; an unset field is known only by its default. The record does no sums: item
 * amounts, counts and totals are stored one by one by whoever fills it. ValorTotalDaNota reads
 * from TValores, and LinkNFSe works on a TLinkNFSeParam that it completes from the note.
 */
#pragma once
// The one record of a municipal service invoice: the RPS the issuer sends and the NFS-e
// that comes back, for every provider layout (ABRASF v1 and v2, own layouts, the
// national standard with its lower-case groups). Plain data with owned groups and lists
// (copying a record copies everything); its behaviour is construction with defaults,
// Clear and the public link of the note. Amounts, quantities and rates are rtl::Decimal
// (four decimals, exact); dates are rtl::DateTime.
#include <string>

#include "fiscal/nfe/TLista.h"
#include "nfse/RUDaNFSeXConversao.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace nfse {

using fiscal::TLista;
using rtl::DateTime;
using rtl::Decimal;

struct TInfID { std::string ID; };
struct TIdentificacaoRps {
  std::string Numero, Serie;
  TTipoRPS Tipo = trRPS;
};
struct TIdentificacaoNfse { std::string Numero, Cnpj, InscricaoMunicipal, CodigoMunicipio; };
struct TIdentificacaoOrgaoGerador { std::string CodigoMunicipio, Uf; };
// The numbers are text, so leading zeros survive and a value may arrive with its mask. LinkNFSe
// reduces CpfCnpj to digits only for the marker that applies a mask of its own.
struct TIdentificacao {
  std::string CpfCnpj, InscricaoMunicipal, InscricaoEstadual, DocEstrangeiro;
  TTipoPessoa Tipo = tpPFNaoIdentificada;
  std::string Nif, CAEPF;
  // The same value as CpfCnpj.
  const std::string& Cnpj() const { return CpfCnpj; }
  // Writes CpfCnpj itself: there is no second field to keep in step, and a CPF stored there comes
  // back from Cnpj() as well.
  void setCnpj(const std::string& v) { CpfCnpj = v; }
};
struct TContato { std::string Telefone, Email, DDD, TipoTelefone, xSite; };
struct TEndereco {
  std::string EnderecoInformado, TipoLogradouro, Endereco, Numero, Complemento, TipoBairro, Bairro,
      CodigoMunicipio, UF, CEP, xMunicipio;
  int CodigoPais = 0;
  std::string xPais;
};
struct TDadosPessoa {
  TIdentificacao Identificacao;
  std::string RazaoSocial, NomeFantasia;
  TEndereco Endereco;
  TContato Contato;
};
// The same as TDadosPessoa but without NomeFantasia. It serves fornec of a deduction document,
// while infNFSe.emit uses the fuller type.
struct TInfoPessoa {
  TIdentificacao Identificacao;
  std::string RazaoSocial;
  TEndereco Endereco;
  TContato Contato;
};
struct TDadosPrestador {
  // LinkNFSe falls back on CpfCnpj and InscricaoMunicipal of this group when its parameter leaves
  // CNPJ or InscMun empty.
  TIdentificacao IdentificacaoPrestador;
  std::string RazaoSocial, NomeFantasia;
  TEndereco Endereco;
  TContato Contato;
  int cUF = 0;
  std::string crc, crc_estado;
  Decimal ValorReceitaBruta;
  std::string Anexo;
  DateTime DataInicioAtividade;
};
struct TDadosTomador {
  TIdentificacao IdentificacaoTomador;
  std::string RazaoSocial, NomeFantasia;
  TEndereco Endereco;
  TContato Contato;
  // Both flags start at snSim and Clear leaves Tomador alone, so code that means "no" has to set
  // them.
  TnfseSimNao AtualizaTomador = snSim;
  TnfseSimNao TomadorExterior = snSim;
};
struct TDadosIntermediario {
  TIdentificacao Identificacao;
  std::string RazaoSocial;
  // Starts at stRetencao, whereas IssRetido in TValores starts at stNormal. They are separate
  // fields and neither follows the other.
  TnfseSituacaoTributaria IssRetido = stRetencao;
  TEndereco Endereco;
  TContato Contato;
  std::string CodigoMunicipio;
};

struct TNFSeMun { std::string cMunNFSeMun, nNFSeMun, cVerifNFSeMun; };
struct TNFNFS { std::string nNFS, modNFS, serieNFS; };
// An entry of TValores::DocDeducao. Servico.Deducao is another list with another item type, so a
// deduction put in one does not show in the other.
struct TDocDeducaoCollectionItem {
  std::string chNFSe, chNFe;
  TNFSeMun NFSeMun;
  TNFNFS NFNFS;
  std::string nDocFisc, nDoc;
  // An untouched entry already holds drAlimentacao, so this field alone cannot tell whether a kind
  // was chosen.
  TtpDedRed tpDedRed = drAlimentacao;
  std::string xDescOutDed;
  DateTime dtEmiDoc;
  Decimal vDedutivelRedutivel, vDeducaoReducao;
  TInfoPessoa fornec;
};
using TDocDeducaoCollection = TLista<TDocDeducaoCollectionItem>;
struct TtribMun {
  TtribISSQN tribISSQN = tiOperacaoTributavel;
  int cPaisResult = 0;
  TtpBM tpBM = tbAliquota;
  std::string nBM;
  Decimal vRedBCBM, pRedBCBM;
  TtpSusp tpSusp = tsNenhum;
  std::string nProcesso;
  TtpImunidade tpImunidade = timNenhum;
  Decimal pAliq;
  TtpRetISSQN tpRetISSQN = trNaoRetido;
};
struct TtribFed {
  TCST CST = cst00;
  Decimal vBCPisCofins, pAliqPis, pAliqCofins, vPis, vCofins;
  TtpRetPisCofins tpRetPisCofins = trpcRetido;
  Decimal vRetCP, vRetIRRF, vRetCSLL;
};
struct TtotTrib {
  Decimal vTotTribFed, vTotTribEst, vTotTribMun, pTotTribFed, pTotTribEst, pTotTribMun;
  TindTotTrib indTotTrib = indNao;
  Decimal pTotTribSN;
};

// Amounts of the service as a whole, stored as given: changing ValorServicos or Aliquota does not
// recompute BaseCalculo, ValorIss or ValorLiquidoNfse, so whoever changes one must bring the
// others into line.
struct TValores {
  Decimal ValorServicos, ValorDeducoes, ValorPis, ValorCofins, ValorInss, ValorIr,
          ValorCsll, ValorCpp;
  TnfseSituacaoTributaria IssRetido = stNormal;
  Decimal ValorIss, OutrasRetencoes, BaseCalculo;
  Decimal Aliquota, AliquotaSN, AliquotaPis, AliquotaCofins, AliquotaInss, AliquotaIr,
          AliquotaCsll, AliquotaCpp;
  // ServicosMenosDescontos takes off the conditional and the unconditional discount but not
  // OutrosDescontos, so an amount stored there does not lower the computed total.
  Decimal OutrosDescontos, ValorLiquidoNfse, ValorIssRetido, DescontoCondicionado,
          DescontoIncondicionado;
  std::string JustificativaDeducao;
  // A field apart from OutrasRetencoes above, despite the near name; setting one leaves the other
  // as it was.
  Decimal valorOutrasRetencoes;
  std::string DescricaoOutrasRetencoes;
  Decimal ValorRepasse, ValorDespesasNaoTributaveis, ValorTotalRecebido, ValorTotalTributos,
          IrrfIndenizacao;
  // All six start at snSim and Clear does not reach them: a tax that was not withheld must be
  // marked so by the code that fills the record.
  TnfseSimNao RetidoPis = snSim, RetidoCofins = snSim, RetidoInss = snSim, RetidoIr = snSim, RetidoCsll = snSim,
              RetidoCpp = snSim;
  Decimal QtdeDiaria, ValorTaxaTurismo, ValorRecebido, AliquotaDeducoes;
  TDocDeducaoCollection DocDeducao;
  TtribMun tribMun;
  TtribFed tribFed;
  TtotTrib totTrib;
  TTipoDeducao TipoDeducao = tdNenhum;
  Decimal RetencoesFederais, ValorTotalNotaFiscal;
};
// The services less the conditional and unconditional discounts.
Decimal ServicosMenosDescontos(const TValores& v);
// The note's total: ValorTotalNotaFiscal as its reader took it, or, where the layout has
// no such field and the reader left it zero, ServicosMenosDescontos.
Decimal ValorTotalDaNota(const TValores& v);
// Used twice in a note, as TNFSe::ValoresNfse and as infNFSe.valores, which hold their values
// independently. tpBM is free text here but the enumerated TtpBM in TtribMun.
struct TValoresNfse {
  Decimal BaseCalculo, Aliquota, ValorIss, ValorLiquidoNfse, vCalcDR;
  std::string tpBM;
  Decimal vCalcBM, vTotalRet;
};

// Held by value in each service item, so an item without a deduction has one too, with TipoDeducao
// at tdNenhum and zero amounts.
struct TDadosDeducao {
  TTipoDeducao TipoDeducao = tdNenhum;
  std::string CpfCnpj, NumeroNotaFiscalReferencia;
  Decimal ValorTotalNotaFiscal, PercentualADeduzir, ValorADeduzir;
};
struct TDadosProfissionalParceiro {
  TIdentificacao IdentificacaoParceiro;
  std::string RazaoSocial;
  Decimal PercentualProfissionalParceiro;
};
struct TItemServicoCollectionItem {
  // Unidade is text and TipoUnidade below is enumerated, with unrelated defaults ("UN" and
  // tuHora); code that sets the unit has to set whichever of them its layout uses.
  std::string CodServ, CodLCServ, ItemListaServico, xItemListaServico, Descricao, Unidade = "UN";
  TUnidade TipoUnidade = tuHora;
  // ValorTotal is not derived: with 3 units at 12.50 it stays zero until 37.50 is stored.
  Decimal Quantidade, ValorUnitario, ValorTotal, BaseCalculo, ValorDeducoes;
  std::string xJustDeducao;
  Decimal DescontoCondicionado, DescontoIncondicionado, QtdeDiaria, ValorTaxaTurismo,
          AliqReducao, ValorReducao, Aliquota, ValorISS;
  Decimal ValorISSRetido, ValorPisRetido, ValorCofinsRetido, ValorInssRetido, ValorIrRetido,
          ValorCsllRetido, ValorCppRetido;
  Decimal AliqISSST, ValorISSST;
  Decimal ValorBCCSLL, AliqRetCSLL, ValorCSLL, ValorBCPIS, AliqRetPIS, ValorPIS,
          ValorBCCOFINS, AliqRetCOFINS, ValorCOFINS, ValorBCINSS, AliqRetINSS, ValorINSS,
          ValorBCRetIRRF, AliqRetIRRF, ValorIRRF;
  TnfseSimNao Tributavel = snSim;
  std::string CodigoCnae;
  TDadosDeducao DadosDeducao;
  TnfseSimNao TribMunPrestador = snSim;
  std::string CodMunPrestacao;
  // A plain number, so the compiler accepts any integer here, unlike the enumerated fields around
  // it.
  int SituacaoTributaria = 0;
  std::string CodCNO;
  TDadosProfissionalParceiro DadosProfissionalParceiro;
};
using TItemServicoCollection = TLista<TItemServicoCollectionItem>;
struct TDeducaoCollectionItem {
  TDeducaoPor DeducaoPor = dpNenhum;
  TTipoDeducao TipoDeducao = tdNenhum;
  std::string CpfCnpjReferencia, NumeroNFReferencia;
  Decimal ValorTotalReferencia, PercentualDeduzir, ValorDeduzir;
};
using TDeducaoCollection = TLista<TDeducaoCollectionItem>;
struct TImpostoCollectionItem {
  int Codigo = 0;
  std::string Descricao;
  Decimal Aliquota, Valor;
};
using TImpostoCollection = TLista<TImpostoCollectionItem>;

// The codes that start at a Desconhecido value let an unfilled one be told from a filled one;
// vincPrest starts at vpSemVinculo instead, and tpMoeda and mdic at 0.
struct TComExterior {
  TmdPrestacao mdPrestacao = mpDesconhecido;
  TvincPrest vincPrest = vpSemVinculo;
  int tpMoeda = 0;
  Decimal vServMoeda;
  TmecAFComexP mecAFComexP = mapsDesconhecido;
  TmecAFComexT mecAFComexT = matsDesconhecido;
  TMovTempBens movTempBens = mtDesconhecido;
  std::string nDI, nRE;
  int mdic = 0;
};
// categ and objeto hold cLocacao and oFerrovia from the start, so only extensao or nPostes can
// show that the group was filled.
struct TLocacao {
  Tcateg categ = cLocacao;
  Tobjeto objeto = oFerrovia;
  std::string extensao;
  int nPostes = 0;
};
struct TEvento {
  std::string xNome;
  DateTime dtIni, dtFim;
  std::string idAtvEvt;
  TEndereco Endereco;
};
struct TExplRod {
  TcategVeic categVeic = cvDesconhecido;
  int nEixos = 0;
  Trodagem rodagem = trSimples;
  std::string sentido, placa, codAcessoPed, codContrato;
};
struct TinfoCompl { std::string idDocTec, docRef, xInfComp; };
// cMotivo has a value even in an untouched group, so it does not show by itself that a replacement
// was given; the text fields do.
struct TSubstituicao {
  std::string chSubstda;
  TcMotivo cMotivo = cmDesenquadramento;
  std::string xMotivo;
};

// Joins the amounts of the whole service (Valores) with its itemised lines (ItemServico).
// ItemListaServico, CodigoCnae's counterpart and Descricao exist at both levels, and nothing
// copies them from one to the other.
struct TDadosServico {
  TValores Valores;
  std::string ItemListaServico, CodigoCnae, CodigoTributacaoMunicipio, xCodigoTributacaoMunicipio,
      Discriminacao, CodigoMunicipio, MunicipioPrestacaoServico;
  int CodigoPais = 0;
  TnfseExigibilidadeISS ExigibilidadeISS = exiExigivel;
  int MunicipioIncidencia = 0;
  std::string NumeroProcesso, xItemListaServico;
  // Clear empties this list and Deducao but keeps Valores, so new items stand beside the old
  // amounts until those are written too.
  TItemServicoCollection ItemServico;
  TnfseResponsavelRetencao ResponsavelRetencao = rtTomador;
  std::string Descricao;
  TDeducaoCollection Deducao;
  TOperacao Operacao = toSemDeducao;
  TTributacao Tributacao = ttIsentaISS;
  std::string UFPrestacao;
  Decimal ValorCargaTributaria, PercentualCargaTributaria;
  std::string FonteCargaTributaria;
  // TValores has a field of the same name; the two are stored separately.
  Decimal ValorTotalRecebido;
  bool PrestadoEmViasPublicas = false;
  TTipoLancamento TipoLancamento = tlDevidoNoMunicPrestador;
  std::string CodigoNBS, CodigoInterContr;
  TComExterior comExt;
  TLocacao Locacao;
  TEvento Evento;
  TExplRod ExplRod;
  TinfoCompl infoCompl;
  TImpostoCollection Imposto;
  std::string IdentifNaoExigibilidade, xMunicipioIncidencia, CFPS;
};

struct TDadosConstrucaoCivil {
  std::string CodigoObra, Art;
  TEndereco Endereco;
  std::string nCei, nProj, nMatri, nNumeroEncapsulamento, inscImobFisc;
};
struct TParcelasCollectionItem {
  TnfseCondicaoPagamento Condicao = cpAVista;
  std::string Parcela;
  DateTime DataVencimento;
  Decimal Valor;
};
// QtdParcela is a stored number, not the size of Parcelas: adding an instalment to the list does
// not change it. Condicao likewise exists here and in each instalment.
struct TCondicaoPagamento {
  TnfseCondicaoPagamento Condicao = cpAVista;
  int QtdParcela = 0;
  TLista<TParcelasCollectionItem> Parcelas;
};
struct TDadosTransportadora {
  std::string xNomeTrans, xCpfCnpjTrans, xInscEstTrans, xPlacaTrans, xEndTrans;
  int cMunTrans = 0;
  std::string xMunTrans, xUFTrans;
  int cPaisTrans = 0;
  std::string xPaisTrans;
  TnfseFrete vTipoFreteTrans = tfPrestador;
};
struct TDespesaCollectionItem {
  std::string nItemDesp, xDesp;
  DateTime dDesp;
  Decimal vDesp;
};
// No total is kept: for 3 daily rates of 200, the 600 has to be worked out by the code that needs
// it.
struct TQuartoCollectionItem {
  int CodigoInternoQuarto = 0, QtdHospedes = 0;
  DateTime CheckIn;
  int QtdDiarias = 0;
  Decimal ValorDiaria;
};
struct TemailCollectionItem { std::string emailCC; };
struct TGenericosCollectionItem { std::string Titulo, Descricao; };
struct TPedidoCancelamento {
  TInfID InfID;
  TIdentificacaoNfse IdentificacaoNfse;
  std::string CodigoCancelamento;
};
// Wraps the request it answers, and each of the two has its own InfID. Sucesso is false until
// something sets it, so false alone does not tell a refused cancellation from an unanswered one.
struct TConfirmacaoCancelamento {
  TInfID InfID;
  TPedidoCancelamento Pedido;
  bool Sucesso = false;
  DateTime DataHora;
};
// Keeps nNFSe and verAplic apart from Numero and verAplic of TNFSe. Clear resets the outer pair
// and leaves this group as it is.
struct TinfNFSe {
  std::string ID, xLocEmi, xLocPrestacao, nNFSe;
  int cLocIncid = 0;
  std::string xLocIncid, xTribNac, xTribMun, xNBS, verAplic;
  TambGer ambGer = agPrefeitura;
  TtpEmis tpEmis = tePadraoNacional;
  TprocEmi procEmi = peWebService;
  int cStat = 0;
  DateTime dhProc;
  std::string nDFSe;
  TDadosPessoa emit;
  TValoresNfse valores;
};

// Input of LinkNFSe: empty fields are filled from the record and keep what they got.
struct TLinkNFSeParam {
  int Ambiente = 0;  // 0 production, anything else homologation
  // The two URLs and xMunicipio are not filled from the record, so the caller supplies them; an
  // empty xMunicipio makes its marker vanish from the link. A ValorServico set by the caller goes
  // in as written, without passing through DecimalCurto.
  std::string ProLinkURL, HomLinkURL, NumNFSe, CodVerificacao, ChaveAcesso, ValorServico, CNPJ, InscMun,
      xMunicipio;
};

// The plain text of an amount without trailing zeros, a point before the decimals:
// "943.5", "100", "0.125".
std::string DecimalCurto(Decimal v);


class TNFSe {
 public:
  // Clear runs after the initialisers below, so for a field set in both places the value in Clear
  // wins; a changed default has to be changed in both.
  TNFSe() { Clear(); }

  // A bare number beside the enumerated SituacaoNfse. Clear resets only the latter.
  int Situacao = 0;
  TStatusNFSe SituacaoNfse = snNormal;
  std::string NomeArq;
  TInfID InfID;
  TIdentificacaoRps IdentificacaoRps;
  DateTime DataEmissao;
  TnfseNaturezaOperacao NaturezaOperacao = no1;
  TnfseRegimeEspecialTributacao RegimeEspecialTributacao = retNenhum;
  TnfseSimNao OptanteSimplesNacional = snNao;
  TnfseSimNao OptanteMEISimei = snNao;
  DateTime DataEmissaoRps, DataOptanteSimplesNacional;
  TLogradouroLocalPrestacaoServico LogradouLocalPrestacaoServico = llpTomador;
  TnfseSimNao IncentivadorCultural = snNao;
  TnfseSimNao Producao = snSim;
  TStatusRPS StatusRps = srNormal;
  TIdentificacaoRps RpsSubstituido;
  std::string SeriePrestacao;
  TDadosServico Servico;
  TLista<TQuartoCollectionItem> Quartos;
  TDadosPrestador Prestador;
  TDadosTomador Tomador;
  TDadosIntermediario Intermediario;
  TDadosConstrucaoCivil ConstrucaoCivil;
  TnfseSimNao DeducaoMateriais = snSim;
  TCondicaoPagamento CondicaoPagamento;
  DateTime DataPagamento;
  std::string Numero, CodigoVerificacao;
  DateTime Competencia;
  std::string NfseSubstituida, OutrasInformacoes;
  Decimal ValorCredito;
  TIdentificacaoOrgaoGerador OrgaoGerador;
  TValoresNfse ValoresNfse;
  // Link is stored text: LinkNFSe returns its result and, being const, does not write it here.
  // ChaveAcesso is that method's fallback for the access key.
  std::string ChaveAcesso, Link;
  TLista<TDespesaCollectionItem> Despesa;
  std::string NumeroLote;
  DateTime dhRecebimento;
  TConfirmacaoCancelamento NfseCancelamento;
  std::string NfseSubstituidora, MotivoCancelamento, CodigoCancelamento, IdentificacaoRemessa;
  int cNFSe = 0;
  TTipoEmissao TipoEmissao = teNormalNFSe;
  TEmpreitadaGlobal EmpreitadaGlobal = EgOutros;
  std::string ModeloNFSe;
  TDadosTransportadora Transportadora;
  TnfseCanhoto Canhoto = tcNenhum;
  TLista<TemailCollectionItem> email;
  std::string TipoRecolhimento;
  TRegRec RegRec = regNenhum;
  TFrmRec FrmRec = frmNenhum;
  TTipoTributacaoRPS TipoTributacaoRPS = ttTribnoMun;
  std::string Assinatura, InformacoesComplementares;
  // Servico has its own PercentualCargaTributaria and ValorCargaTributaria, independent of these.
  Decimal PercentualCargaTributaria, ValorCargaTributaria, PercentualCargaTributariaMunicipal,
          ValorCargaTributariaMunicipal, PercentualCargaTributariaEstadual,
          ValorCargaTributariaEstadual;
  int TipoNota = 0;
  std::string SiglaUF;
  int EspecieDocumento = 0, SerieTalonario = 0, FormaPagamento = 0, NumeroParcelas = 0, id_sis_legado = 0;
  TSituacaoTrib SituacaoTrib = tsTributadaNoPrestador;
  std::string refNF;
  TLista<TGenericosCollectionItem> Genericos;
  std::string verAplic;
  TtpEmit tpEmit = tePrestador;
  TOptanteSN OptanteSN = osnNaoOptante;
  TRegimeApuracaoSN RegimeApuracaoSN = raFederaisMunicipalpeloSN;
  TSubstituicao subst;
  TinfNFSe infNFSe;
  std::string DescricaoCodigoTributacaoMunicipio, EqptoRecibo;
  DateTime Vencimento;

  // Resets the fields a reader fills anew and the lists; everything else stays.
  void Clear();
  // The public link of the note from the template of the parameter object (empty
  // without one). Values put into the address are URL-encoded.
  std::string LinkNFSe(TLinkNFSeParam* param) const;
};

}  // namespace nfse
