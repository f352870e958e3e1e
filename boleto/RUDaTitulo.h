#pragma once
// The bank slip model: the assignor, the payer and guarantor, and one title with its
// dates, amounts, instructions, linked NF-e and PIX code. Setters that carry rules
// are methods (SetVencimento, SetNossoNumero, ...); everything else is a plain field.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "boleto/RUDaBoletoRetornoWS.h"
#include "boleto/RUDaBoletoTipos.h"
#include "boleto/RUDaBoletoUtil.h"
#include "boleto/RUDaObjectList.h"

namespace boleto {

class TRUDaBoleto;
class TRUDaTitulo;

// The assignor's PIX key.
struct TRUDaBoletoChavePIX {
  TRUDaPIXTipoChave TipoChavePIX = TRUDaPIXTipoChave::tchNenhuma;
  std::string Chave;
};

// The assignor (beneficiary) of the batch.
class TRUDaCedente {
 public:
  explicit TRUDaCedente(TRUDaBoleto& owner) : owner_(owner) {}

  std::string CodigoTransmissao, Logradouro, Bairro, NumeroRes, CEP, Cidade, CodigoCedente,
      Complemento, Telefone, Nome, FantasiaCedente;
  std::string AgenciaDigito;
  std::string ContaDigito;
  std::string Modalidade;
  std::string Convenio;
  std::uint8_t TipoDocumento = 1;
  TRUDaResponEmissao ResponEmissao = TRUDaResponEmissao::tbCliEmite;
  TRUDaCaracTitulo CaracTitulo = TRUDaCaracTitulo::tcSimples;
  TRUDaPessoaCedente TipoInscricao = TRUDaPessoaCedente::pJuridica;
  std::string UF;
  TRUDaTipoCarteira TipoCarteira = TRUDaTipoCarteira::tctSimples;
  std::string DigitoVerificadorAgenciaConta;
  TRUDaCedenteWS CedenteWS;
  TRUDaIdentDistribuicao IdentDistribuicao = TRUDaIdentDistribuicao::tbClienteDistribui;
  std::string Operacao;
  TRUDaBoletoChavePIX PIX;

  TRUDaBoleto& RUDaBoleto() const { return owner_; }

  const std::string& Agencia() const { return agencia_; }
  const std::string& Conta() const { return conta_; }
  const std::string& CNPJCPF() const { return cnpjcpf_; }
  // A whole number is zero-filled to the bank's agency / account width; other texts
  // stay as given. The bank must be chosen first.
  void SetAgencia(const std::string& v);
  void SetConta(const std::string& v);
  // Validated as CPF or CNPJ and stored formatted; raises the validator's message.
  void SetCNPJCPF(const std::string& v);

 private:
  TRUDaBoleto& owner_;
  std::string agencia_, conta_, cnpjcpf_;
};

class TRUDaSacadoAvalista {
 public:
  TRUDaPessoa Pessoa = TRUDaPessoa::pFisica;
  std::string NomeAvalista, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email,
      Fone, InscricaoNr;
};

class TRUDaSacado {
 public:
  TRUDaSacado() = default;
  TRUDaSacado(const TRUDaSacado& o);
  TRUDaSacado& operator=(const TRUDaSacado& o);
  TRUDaSacado(TRUDaSacado&&) noexcept = default;
  TRUDaSacado& operator=(TRUDaSacado&&) noexcept = default;

  TRUDaPessoa Pessoa = TRUDaPessoa::pFisica;
  std::string NomeSacado, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email,
      Fone, Mensagem;

  // The guarantor (sacador/avalista). Most titles have none, so it is stored only once
  // filled: reading through a const payer never creates it (an empty guarantor is
  // returned), the non-const accessor creates it on first use.
  const TRUDaSacadoAvalista& SacadoAvalista() const;
  TRUDaSacadoAvalista& SacadoAvalista();
  const std::string& Avalista() const { return SacadoAvalista().NomeAvalista; }
  void SetAvalista(const std::string& v) { SacadoAvalista().NomeAvalista = v; }

 private:
  std::unique_ptr<TRUDaSacadoAvalista> avalista_;
};

struct TRUDaTituloLiquidacao {
  int Banco = 0;
  std::string Agencia, Origem, FormaPagto;
};

struct TRUDaDadosNFe {
  std::string ChaveNFe;
  rtl::Date EmissaoNFe;
  std::string NumNFe;
  rtl::Decimal ValorNFe;
};
using TRUDaListadeNFes = TObjectList<TRUDaDadosNFe>;

// The PIX payment code of a title.
class TRUDaBoletoPIXQRCode {
 public:
  std::string emv, url, txId;
  // Builds the dynamic payload for the title's assignor; raises "URL e TXID é
  // obrigatório!" when either is empty.
  void PIXQRCodeDinamico(const std::string& AURL, const std::string& ATXID, TRUDaTitulo& ATitulo);
};

// What few titles carry: texts of the printed slip that no CNAB record holds, the third
// instruction, the second and third discounts, the payment limits, the negativação code,
// and fields no layout reads. Kept apart so that the 100,000 titles of a return file do
// not each hold them empty.
struct TRUDaTituloAdicionais {
  std::string Instrucao3;
  std::string NossoNumeroCorrespondente;
  std::vector<std::string> Informativo;
  std::vector<std::string> Instrucoes;
  TRUDaTipoImpressao TipoImpressao = TRUDaTipoImpressao::tipNormal;
  rtl::Decimal ValorDescontoAntDia;
  TRUDaTipoDesconto TipoDesconto2 = TRUDaTipoDesconto::tdNaoConcederDesconto;
  TRUDaTipoDesconto TipoDesconto3 = TRUDaTipoDesconto::tdNaoConcederDesconto;
  rtl::Date DataDesconto2, DataDesconto3;
  rtl::Decimal ValorDesconto2, ValorDesconto3;
  rtl::Date DataLimitePagto;
  TRUDaCodigoNegativacao CodigoNegativacao = TRUDaCodigoNegativacao::cnNenhum;
  TTipo_Pagamento TipoPagamento = TTipo_Pagamento::tpAceita_Qualquer_Valor;
  int QtdePagamentoParcial = 0, QtdeParcelas = 0;
  rtl::Decimal ValorMinPagamento, ValorMaxPagamento, PercentualMinPagamento, PercentualMaxPagamento;

  std::string UsoBanco;
  std::string EspecieMod;
  std::vector<std::string> Detalhamento;
  bool Verso = false;
  std::string ArquivoLogoEmp;
  std::string Competencia;
  std::string HoraBaixa;
  std::string Referencia, Versao;
  std::string TextoLivre;
  std::string OrgaoNegativador;
};

// The command of a title in a remittance, or the event read from a return.
class TRUDaOcorrencia {
 public:
  explicit TRUDaOcorrencia(TRUDaTitulo& owner) : owner_(owner) {}
  TRUDaTipoOcorrencia Tipo = TRUDaTipoOcorrencia::toRemessaRegistrar;
  TRUDaComplementoOcorrenciaOutrosDados ComplementoOutrosDados =
      TRUDaComplementoOcorrenciaOutrosDados::TCompDesconto;
  std::string Descricao() const;
  std::string CodigoBanco() const;

 private:
  TRUDaTitulo& owner_;
};

class TRUDaTitulo {
 public:
  // Created only by TRUDaBoleto::CriarTituloNaLista.
  explicit TRUDaTitulo(TRUDaBoleto& owner);
  TRUDaTitulo(const TRUDaTitulo&) = delete;
  TRUDaTitulo& operator=(const TRUDaTitulo&) = delete;

  // The members stand by size (texts and lists, money, dates, counts, codes): a return
  // file makes one title per detail, and a title without gaps between its members is a
  // smaller one.
  std::string Instrucao1, Instrucao2;
  std::string SeuNumero;
  std::string NumeroDocumento;
  std::string EspecieDoc = "DM";
  std::string CodigoLiquidacao, CodigoLiquidacaoDescricao;
  std::vector<std::string> Mensagem;
  std::vector<std::string> MotivoRejeicaoComando;
  std::vector<std::string> DescricaoMotivoRejeicaoComando;
  TRUDaTituloLiquidacao Liquidacao;
  TRUDaOcorrencia OcorrenciaOriginal{*this};
  rtl::Decimal PercentualMulta;
  rtl::Decimal ValorDespesaCobranca, ValorAbatimento, ValorDesconto, ValorMoraJuros, ValorIOF, ValorOutrasDespesas,
      ValorOutrosCreditos, ValorRecebido;
  rtl::Decimal ValorPago;
  rtl::Date DataDocumento;
  rtl::Date DataProcessamento;
  rtl::Date DataOcorrencia, DataCredito, DataAbatimento, DataDesconto, DataMoraJuros, DataMulta;
  rtl::Date DataBaixa;
  TRUDaTipoDesconto TipoDesconto = TRUDaTipoDesconto::tdNaoConcederDesconto;
  bool MultaValorFixo = false;
  TRUDaAceiteTitulo Aceite = TRUDaAceiteTitulo::atNao;
  TRUDaCarteiraEnvio CarteiraEnvio;
  TRUDaCodigoDesconto CodigoDesconto = TRUDaCodigoDesconto::cdSemDesconto;
  TRUDaCodigoJuros CodigoMoraJuros = TRUDaCodigoJuros::cjValorDia;
  TRUDaCodigoMulta CodigoMulta = TRUDaCodigoMulta::cmValorFixo;
  TRUDaCaracTitulo CaracTitulo;

  TRUDaBoleto& RUDaBoleto() const { return owner_; }
  // The place of payment: the bank's text when the title was created, unless given its own.
  const std::string& LocalPagamento() const { return *localPagamento_; }
  void SetLocalPagamento(const std::string& v) { localPagamento_ = std::make_shared<const std::string>(v); }
  // Always empty: nothing fills it (the bank class builds the digitable line when asked).
  const std::string& LinhaDigitada() const {
    static const std::string vazia;
    return vazia;
  }
  const TRUDaListadeNFes& ListaDadosNFe() const { return Envio().listaDadosNFe; }
  TRUDaDadosNFe& CriarNFeNaLista() { return Envio().listaDadosNFe.New(); }
  // The payer, created on first use: most titles read from a return file have none, and
  // reading through a const title never creates it (an empty payer is returned).
  const TRUDaSacado& Sacado() const;
  TRUDaSacado& Sacado();
  // The bank web service's answer for this title, created when first asked for (most
  // titles, those of CNAB files, never have one).
  TRUDaBoletoRetornoWS& RetornoWeb();
  // The print's extra texts and the fields no layout reads: an empty set when none was
  // filled (a const title never creates it), created on first use otherwise.
  const TRUDaTituloAdicionais& Adicionais() const;
  TRUDaTituloAdicionais& Adicionais();
  // The PIX code, created when first asked for and filled from the web answer while it
  // is still empty.
  TRUDaBoletoPIXQRCode& QrCode();

  // --- properties with rules ----------------------------------------------------
  rtl::Date Vencimento() const { return vencimento_; }
  void SetVencimento(const rtl::Date& v);
  rtl::Date DataProtesto() const { return dataProtesto_; }
  void SetDataProtesto(const rtl::Date& v);
  int DiasDeProtesto() const { return diasDeProtesto_; }
  void SetDiasDeProtesto(int v);
  TRUDaTipoDiasIntrucao TipoDiasProtesto() const { return tipoDiasProtesto_; }
  void SetTipoDiasProtesto(TRUDaTipoDiasIntrucao v);
  rtl::Date DataNegativacao() const { return dataNegativacao_; }
  void SetDataNegativacao(const rtl::Date& v);
  int DiasDeNegativacao() const { return diasDeNegativacao_; }
  void SetDiasDeNegativacao(int v);
  TRUDaTipoDiasIntrucao TipoDiasNegativacao() const { return tipoDiasNegativacao_; }
  void SetTipoDiasNegativacao(TRUDaTipoDiasIntrucao v);

  const std::string& NossoNumero() const { return nossoNumero_; }
  void SetNossoNumero(const std::string& v);
  const std::string& Carteira() const { return carteira_; }
  void SetCarteira(const std::string& v);
  rtl::Decimal ValorDocumento() const { return valorDocumento_; }
  void SetValorDocumento(rtl::Decimal v) { valorDocumento_ = v.round(2, rtl::Rounding::HalfEven); }
  const std::string& CodigoMora() const { return Envio().codigoMora; }
  void SetCodigoMora(const std::string& v);
  const std::string& CodigoGeracao() const { return Envio().codigoGeracao; }
  void SetCodigoGeracao(const std::string& v);
  int Parcela() const { return Envio().parcela; }
  void SetParcela(int v);
  int TotalParcelas() const { return Envio().totalParcelas; }
  void SetTotalParcelas(int v);

  // Loads the company logo file into `picture` (the file's bytes) when it exists.
  void CarregaLogoEmp(std::string& picture) const;

  // Print, export or e-mail this one title through the component's front end.
  void Imprimir();
  void Imprimir(std::ostream& AStream);
  std::string GerarPDF();
  void GerarPDF(std::ostream& AStream);
  void EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                   const std::vector<std::string>* sMensagem = nullptr, bool EnviaPDF = true,
                   const std::vector<std::string>* sCC = nullptr, const std::vector<std::string>* Anexos = nullptr);

 private:
  // What only a title sent to the bank carries: its interest and generation codes, its
  // invoices and its installment. Made on first change; a title
  // without it reads the defaults.
  struct TEnvio {
    std::string codigoMora;
    std::string codigoGeracao = "2";
    TRUDaListadeNFes listaDadosNFe;
    int parcela = 0, totalParcelas = 0;
  };
  const TEnvio& Envio() const;
  TEnvio& Envio();

  void AtualizaDadosProtesto();
  void AtualizaDadosNegativacao();

  TRUDaBoleto& owner_;
  std::string nossoNumero_;
  std::string carteira_;
  std::shared_ptr<const std::string> localPagamento_;
  std::unique_ptr<TRUDaSacado> sacado_;
  std::unique_ptr<TEnvio> envio_;
  std::unique_ptr<TRUDaBoletoRetornoWS> retornoWeb_;
  std::unique_ptr<TRUDaBoletoPIXQRCode> qrCode_;
  std::unique_ptr<TRUDaTituloAdicionais> adicionais_;
  rtl::Decimal valorDocumento_;
  rtl::Date vencimento_;
  rtl::Date dataProtesto_;
  rtl::Date dataNegativacao_;
  int diasDeProtesto_ = 0;
  int diasDeNegativacao_ = 0;
  TRUDaTipoDiasIntrucao tipoDiasProtesto_ = TRUDaTipoDiasIntrucao::diCorridos;
  TRUDaTipoDiasIntrucao tipoDiasNegativacao_ = TRUDaTipoDiasIntrucao::diCorridos;
};

using TListadeBoletos = TObjectList<TRUDaTitulo>;

// Number of business days d (Monday to Friday) with from < d <= to; 0 when `to` is not
// after `from`.
int DiasUteisEntre(const rtl::Date& from, const rtl::Date& to);
// The next Monday for a Saturday or Sunday, the date itself otherwise.
rtl::Date ProximoDiaUtil(const rtl::Date& d);

}  // namespace boleto
