/*
 * Gathers what is known about one invoice into a tree of structs whose root is TNFSe. The reader
 * and the writer each hold a reference to one such record: the reader fills it, the writer turns
 * it into XML. Nothing here calculates or cross-checks, so totals, counts and flags agree only
 * when whoever fills them keeps them so. The starting values matter, because a field nobody sets
 * is handed on with them.
 */
#pragma once
// The record of one service invoice of the older generation: the RPS the taxpayer sends
// and, once the municipality answers, the NFS-e that replaced it. Plain data: every group
// is held by value, so none is ever missing, and every list owns its items. Copying a
// record copies everything; moving a list into a record hands its items over as they are
// (the same objects, now owned by the record's list).
//
// Amounts are rtl::Decimal (four decimals, exact); rates and tax-burden figures that the
// layouts carry as reals are double; dates are rtl::DateTime (zero: not set). The groups
// that both generations describe field for field are the current generation's own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fiscal/nfe/TLista.h"
#include "nfse/RUDaNFSeXClass.h"
#include "nfse/legado/pnfsConversao.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace nfse::legado {

using fiscal::TLista;
using rtl::DateTime;
using rtl::Decimal;

using TnfseLogradouroLocalPrestacaoServico = nfse::TLogradouroLocalPrestacaoServico;
using enum nfse::TLogradouroLocalPrestacaoServico;
using TnfseDeducaoPor = nfse::TDeducaoPor;
using enum nfse::TDeducaoPor;
// A type of its own, unlike the two aliases above, so converting from another enumeration takes a
// cast. Being unscoped, it puts its names straight into this namespace; tdNenhum is 0.
enum TnfseTipoDeducao : std::uint8_t { tdNenhum, tdMateriais, tdSubEmpreitada, tdValor };

// Alike in both generations.
using nfse::TInfID;
using nfse::TIdentificacaoRps;
using nfse::TIdentificacaoNfse;
using nfse::TIdentificacaoOrgaoGerador;
using nfse::TDadosTransportadora;
using nfse::TDespesaCollectionItem;
using nfse::TQuartoCollectionItem;
using nfse::TemailCollectionItem;
using nfse::TPedidoCancelamento;

// Kept apart from the TValores inside Servico, which has fields of the same names; setting one
// group leaves the other as it was.
struct TValoresNfse {
  Decimal BaseCalculo;
  double Aliquota = 0;
  Decimal ValorIss, ValorLiquidoNfse;
};

// IssRetido is only the kind of retention; the amount sits in ValorIssRetido, and neither follows
// from the other here.
struct TValores {
  Decimal ValorServicos, ValorDeducoes, ValorPis, ValorCofins, ValorInss, ValorIr, ValorCsll;
  TnfseSituacaoTributaria IssRetido = stNormal;
  Decimal ValorIss, OutrasRetencoes, BaseCalculo;
  double Aliquota = 0;
  // Unlike Aliquota these rates are Decimal, so they hold at most four decimals: 0.0165 fits,
  // 0.01655 does not.
  Decimal AliquotaSN, AliquotaPis, AliquotaCofins, AliquotaInss, AliquotaIr, AliquotaCsll,
      OutrosDescontos, ValorLiquidoNfse, ValorIssRetido, DescontoCondicionado,
      DescontoIncondicionado;
  std::string JustificativaDeducao;
  // A separate field from OutrasRetencoes above despite the similar name; writing one does not
  // change the other.
  Decimal valorOutrasRetencoes;
  std::string DescricaoOutrasRetencoes;
  Decimal ValorRepasse, ValorDespesasNaoTributaveis, ValorTotalRecebido, ValorTotalTributos;
};

struct TItemServicoCollectionItem {
  std::string Descricao;
  Decimal Quantidade, ValorUnitario, ValorTotal;
  double Aliquota = 0;
  Decimal ValorIss, BaseCalculo, ValorDeducoes, ValorServicos, DescontoCondicionado,
      DescontoIncondicionado;
  std::string Discriminacao;
  TnfseSimNao Tributavel = snSim;
  Decimal ValorCsll, ValorPis, ValorCofins, ValorInss, ValorIr, QuantidadeDiaria, ValorTaxaTurismo;
  std::string Codigo, CodServ, CodLCServ;
  // Independent of TipoUnidade below: an untouched item says "UN" here and tuHora there, so code
  // that changes the unit has to consider both.
  std::string Unidade = "UN";
  Decimal AlicotaISSST, ValorISSST, pRetIR, vBCCSLL, pRetINSS, vBCINSS, vBCPISPASEP, vBCCOFINS,
      vBCRetIR, pRetCSLL, vDed, pRetPISPASEP, pRetCOFINS, vRed;
  TUnidade TipoUnidade = tuHora;
  std::string ItemListaServico;
};

// Percentage and amount are both plain inputs: PercentualDeduzir is not applied to
// ValorTotalReferencia to give ValorDeduzir.
struct TDeducaoCollectionItem {
  TnfseDeducaoPor DeducaoPor = dpNenhum;
  TnfseTipoDeducao TipoDeducao = tdNenhum;
  std::string CpfCnpjReferencia, NumeroNFReferencia;
  Decimal ValorTotalReferencia, PercentualDeduzir, ValorDeduzir;
};

struct TParcelasCollectionItem {
  TnfseCondicaoPagamento Condicao = cpAVista;
  int Parcela = 0;
  DateTime DataVencimento;
  Decimal Valor;
};

struct TAssinaComChaveParamsCollectionItem {
  std::string Param, Conteudo;
};

// An owning list that grows only by New, as the hotel rooms do.
template <class T>
class TListaSoNew {
 public:
  // The returned reference is how an item gets its content: callers add first and then fill the
  // new item in place.
  T& New() { return itens_.New(); }
  T& Items(std::size_t i) { return itens_.Items(i); }
  const T& Items(std::size_t i) const { return itens_.Items(i); }
  T& operator[](std::size_t i) { return itens_[i]; }
  const T& operator[](std::size_t i) const { return itens_[i]; }
  std::size_t Count() const { return itens_.Count(); }
  void Clear() { itens_.Clear(); }
  auto begin() { return itens_.begin(); }
  auto end() { return itens_.end(); }
  auto begin() const { return itens_.begin(); }
  auto end() const { return itens_.end(); }

 private:
  // Held privately and not inherited, so other ways TLista may offer to add items stay out of
  // reach; a new operation has to be forwarded here explicitly.
  TLista<T> itens_;
};

using TItemServicoCollection = TLista<TItemServicoCollectionItem>;
using TDeducaoCollection = TLista<TDeducaoCollectionItem>;
using TParcelasCollection = TLista<TParcelasCollectionItem>;
using TemailCollection = TLista<TemailCollectionItem>;
using TDespesaCollection = TLista<TDespesaCollectionItem>;
using TAssinaComChaveParamsCollection = TLista<TAssinaComChaveParamsCollectionItem>;
using TQuartoCollection = TListaSoNew<TQuartoCollectionItem>;

struct TDadosServico {
  TValores Valores;
  // ItemListaServico and xItemListaServico (below) are a pair: TNFSeR::LerItemListaServico writes
  // the code in the provider's form and then the description found for it. Change one and the
  // other goes stale.
  std::string ItemListaServico, CodigoCnae, CodigoTributacaoMunicipio, xCodigoTributacaoMunicipio,
      Discriminacao, CodigoMunicipio;
  int CodigoPais = 0;
  TnfseExigibilidadeISS ExigibilidadeISS = exiExigivel;
  // A number, while CodigoMunicipio is text: leading zeros survive there but not here, and 0 is
  // also what an unset field shows.
  int MunicipioIncidencia = 0;
  std::string NumeroProcesso, xItemListaServico;
  TItemServicoCollection ItemServico;
  TnfseResponsavelRetencao ResponsavelRetencao = ptTomador;
  std::string Descricao;
  TDeducaoCollection Deducao;
  TOperacao Operacao = toSemDeducao;
  TTributacao Tributacao = ttIsentaISS;
  std::string UFPrestacao;
  // Decimal here, while TNFSe has fields of the same names as double; moving a value between them
  // needs a conversion.
  Decimal ValorCargaTributaria, PercentualCargaTributaria;
  std::string FonteCargaTributaria;
};

struct TEndereco {
  // A plain flag that filling the other fields does not turn on; whoever supplies the address has
  // to set it.
  bool EnderecoInformado = false;
  std::string TipoLogradouro, Endereco, Numero, Complemento, TipoBairro, Bairro, CodigoMunicipio, UF,
      CEP, xMunicipio;
  int CodigoPais = 0;
  std::string xPais;
};

struct TContato {
  std::string Telefone, Email, DDD, TipoTelefone;
};

// Occurs twice in a note, as TNFSe::Prestador and inside TNFSe::PrestadorServico. The two are
// separate copies, and the second has a further name, address and contact beside it.
struct TIdentificacaoPrestador {
  std::string Cnpj, InscricaoMunicipal, Token, Senha, FraseSecreta;
  int cUF = 0;
  std::string InscricaoEstadual, ChaveAcesso;
  int Usuario = 0;
  std::string CNPJ_Prefeitura;
  Decimal ValorReceitaBruta;
  DateTime DataInicioAtividade;
  std::string RazaoSocial, Fantasia;
  TEndereco Endereco;
  std::string Telefone, Email, crc_estado, crc, Key, Auth, RequestId;
  int Resposta = 0;
};

struct TDadosPrestador {
  TIdentificacaoPrestador IdentificacaoPrestador;
  std::string RazaoSocial, NomeFantasia;
  TEndereco Endereco;
  TContato Contato;
};

struct TIdentificacaoTomador {
  std::string CpfCnpj, InscricaoMunicipal, InscricaoEstadual, DocTomadorEstrangeiro, Tipo;
};

struct TDadosTomador {
  TIdentificacaoTomador IdentificacaoTomador;
  std::string RazaoSocial;
  TEndereco Endereco;
  TContato Contato;
  TnfseSimNao AtualizaTomador = snSim;
  TnfseSimNao TomadorExterior = snSim;
  std::string NifTomador;
};

struct TIdentificacaoIntermediarioServico {
  std::string RazaoSocial, CpfCnpj, InscricaoMunicipal;
  // Starts at stRetencao, whereas TValores::IssRetido starts at stNormal, so one default cannot be
  // assumed for both.
  TnfseSituacaoTributaria IssRetido = stRetencao;
  std::string EMail;
};

struct TDadosConstrucaoCivil {
  std::string CodigoObra, Art, LogradouroObra, ComplementoObra, NumeroObra, BairroObra, CEPObra,
      CodigoMunicipioObra, UFObra;
  int CodigoPaisObra = 0;
  std::string xPaisObra, nCei, nProj, nMatri, nNumeroEncapsulamento;
};

struct TCondicaoPagamento {
  TnfseCondicaoPagamento Condicao = cpAVista;
  // Not taken from Parcelas.Count(): adding an instalment to the list leaves this number
  // unchanged.
  int QtdParcela = 0;
  TParcelasCollection Parcelas;
};

struct TConfirmacaoCancelamento {
  TInfID InfID;
  TPedidoCancelamento Pedido;
  // Zero carries meaning: for proBetha and proISSIntel the reader marks the note as cancelled only
  // when this date is really set.
  DateTime DataHora;
};

struct TSubstituicaoNfse {
  TInfID InfID;
  std::string NfseSubstituidora;
};

// Data of the municipalities' answers, filled by the answer readers.
struct TMsgRetornoIdentificacaoRps {
  std::string Numero, Serie;
  TnfseTipoRPS Tipo = trRPS;
};
struct TInformacoesLote {
  std::string NumeroLote, InscricaoPrestador, CPFCNPJRemetente;
  DateTime DataEnvioLote;
  // Zero both when the answer says zero and when it says nothing.
  int QtdNotasProcessadas = 0, TempoProcessamento = 0;
  Decimal ValorTotalServico;
};
struct TChaveNFeRPS {
  std::string InscricaoPrestador, Numero, CodigoVerificacao, Link, NumeroRPS, SerieRPS;
};

// TNFSeR and TNFSeW keep references to this record, so it must outlive them and must not be moved
// elsewhere while they work on it.
struct TNFSe {
  std::string NomeArq;
  TInfID InfID;
  TIdentificacaoRps IdentificacaoRps;
  DateTime DataEmissao, DataEmissaoRps;
  TnfseNaturezaOperacao NaturezaOperacao = no1;
  TnfseRegimeEspecialTributacao RegimeEspecialTributacao = retNenhum;
  TnfseSimNao OptanteSimplesNacional = snNao;
  TnfseSimNao OptanteMEISimei = snNao;
  DateTime DataOptanteSimplesNacional;
  TnfseLogradouroLocalPrestacaoServico LogradouLocalPrestacaoServico = llpTomador;
  TnfseSimNao IncentivadorCultural = snNao;
  TnfseSimNao Producao = snSim;
  // Goes together with Cancelada below: the reader sets both to the normal state before the
  // layout's reader runs and changes both on a cancellation. Code that touches one should touch
  // the other.
  TnfseStatusRPS Status = srNormal;
  TIdentificacaoRps RpsSubstituido;
  std::string SeriePrestacao;
  TDadosServico Servico;
  TQuartoCollection Quartos;
  TIdentificacaoPrestador Prestador;
  TDadosTomador Tomador;
  TIdentificacaoIntermediarioServico IntermediarioServico;
  TDadosConstrucaoCivil ConstrucaoCivil;
  TnfseSimNao DeducaoMateriais = snSim;
  TCondicaoPagamento CondicaoPagamento;
  // Competencia is text because its form varies by provider: the shared header reader reformats it
  // as a date for two of them and otherwise keeps what the tag holds.
  std::string Numero, CodigoVerificacao, Competencia, NfseSubstituida, OutrasInformacoes;
  Decimal ValorCredito;
  TDadosPrestador PrestadorServico;
  TIdentificacaoOrgaoGerador OrgaoGerador;
  TValoresNfse ValoresNfse;
  std::string Autenticador, Link;
  TDespesaCollection Despesa;
  std::string NumeroLote, Protocolo;
  // The shared header reader fills this only for proVersaTecnologia, from the same tag that gives
  // DataEmissao.
  DateTime dhRecebimento;
  std::string Situacao;
  std::string XML;  // the NFS-e as received, bytes as they came
  TConfirmacaoCancelamento NfseCancelamento;
  // NfseSubstituidora is the note that replaces this one; NfseSubstituida above is the note this
  // one replaces. They are read from different groups.
  std::string NfseSubstituidora, MotivoCancelamento, ChaveNFSe;
  TnfseTEmissao TipoEmissao = teNormalNFSe;
  TnfseTEmpreitadaGlobal EmpreitadaGlobal = EgOutros;
  std::string ModeloNFSe = "55";
  TnfseSimNao Cancelada = snNao;
  TDadosTransportadora Transportadora;
  TnfseCanhoto Canhoto = tcNenhum;
  TemailCollection email;
  std::string TipoRecolhimento;
  TnfseRegRec RegRec = regNenhum;
  TnfseFrmRec FrmRec = frmNenhum;
  TnfseTTributacaoRPS TipoTributacaoRPS = ttTribnoMun;
  std::string Assinatura, InformacoesComplementares;
  TAssinaComChaveParamsCollection AssinaComChaveParams;
  double PercentualCargaTributaria = 0, ValorCargaTributaria = 0,
         PercentualCargaTributariaMunicipal = 0, ValorCargaTributariaMunicipal = 0,
         PercentualCargaTributariaEstadual = 0, ValorCargaTributariaEstadual = 0;
  int id_sis_legado = 0;
  DateTime HoraEmissaoRps;
};

}  // namespace nfse::legado
