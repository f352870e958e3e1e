#pragma once
// Base of every bank layout. A bank is one class deriving from TRUDaBancoClass that
// sets its constants in the constructor and overrides only the operations where its
// layout differs; everything else (field hooks, generic CNAB 240/400 headers,
// trailers and return readers, barcode and digitable line) comes from here.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "boleto/RUDaArquivoRetorno.h"
#include "boleto/RUDaBoletoTipos.h"
#include "boleto/RUDaCalcDigito.h"
#include "boleto/RUDaTitulo.h"

namespace boleto {

class TRUDaBanco;
class TRUDaBoleto;
class TRUDaCedente;
class TOcorrenciasRetorno;

using TStringList = std::vector<std::string>;

class TRUDaBancoClass {
 public:
  explicit TRUDaBancoClass(TRUDaBanco& owner);
  virtual ~TRUDaBancoClass();
  TRUDaBancoClass(const TRUDaBancoClass&) = delete;
  TRUDaBancoClass& operator=(const TRUDaBancoClass&) = delete;

  TRUDaBanco& RUDaBanco() const { return owner_; }
  TRUDaBoleto& RUDaBoleto() const;
  TRUDaCedente& Cedente() const;

  // --- layout properties (each bank constructor overwrites what differs) --------
  int Digito = 0;
  std::string Nome = "Não definido";
  int Numero = 0;
  TRUDaCalcDigito Modulo;
  int TamanhoAgencia = 4;
  int TamanhoCarteira = 0;
  int TamanhoConta = 10;
  int TamanhoMaximoNossoNum = 10;
  int TamanhoNumeroDocumento = 15;
  TStringList OrientacoesBanco;
  std::string CodigosMoraAceitos = "12";
  std::string CodigosGeracaoAceitos = "0123456789";
  int NumeroCorrespondente = 0;
  int LayoutVersaoArquivo = 0;
  int LayoutVersaoLote = 0;
  int CasasDecimaisMoraJuros = 2;
  int ModuloMultiplicadorInicial = 0;
  int ModuloMultiplicadorFinal = 0;
  int ModuloMultiplicadorAtual = 0;
  std::string CodParametroMovimento;
  std::string DensidadeGravacao;
  // Width of a CNAB 400 detail that carries an NF-e key after the 400 characters, for
  // layouts that write one (0: every record has 400).
  int LarguraDetalheNFe400 = 0;
  // Width of the CNAB 400 header of a layout whose header is shorter than its records
  // (0: 400 like every record).
  int LarguraHeader400 = 0;
  // Counters of the remittance being written, kept by the detail writers; every
  // remittance starts them from zero (ZerarContadoresRemessa).
  int QtdRegsLote = 0;
  int QtdRegsCobranca = 0;
  rtl::Decimal VlrRegsCobranca;

  std::string LocalPagamento() { return GetLocalPagamento(); }

  // --- virtual operations, in slot order ----------------------------------------
  virtual std::string GetLocalPagamento();
  virtual std::string FatorDeVencimento(const rtl::Date& d);
  virtual std::string DigitoVerificadorCodigoBarras(const std::string& codigo43);
  virtual std::string ValorMoraJurosEmCampo(int largura, const TRUDaTitulo& t);
  virtual std::string DoctoDigitoNossoNumero(const TRUDaTitulo& t);
  virtual std::string TextoDigitoFinal();
  virtual std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t);
  virtual void NossoNumeroEDigitoRemessa(std::string& nossoNumero, std::string& digito, const TRUDaTitulo& t);
  virtual std::string MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro);
  virtual std::string DefineEspecieDoc(const TRUDaTitulo& t);
  virtual std::string CodigoTipoPessoaSacado(const TRUDaTitulo& t);
  virtual std::string CodigoTipoPessoaAvalista(const TRUDaTitulo& t);
  virtual std::string CodigoCarteiraEnvio(const TRUDaTitulo& t);
  virtual std::string InstrucoesProtestoBaixa(const TRUDaTitulo& t);
  virtual std::string CodigoCaracTitulo(const TRUDaTitulo& t);
  virtual std::string CodigoNegativacaoProtesto(const TRUDaTitulo& t);
  virtual std::string CodigoTipoDiasProtesto(const TRUDaTitulo& t);
  virtual std::string LetraAceiteAN(const TRUDaTitulo& t);
  virtual std::string CodigoJurosMora(const TRUDaTitulo& t);
  virtual std::string DataJurosMora(const TRUDaTitulo& t, const std::string& formato);
  virtual std::string CodigoDescontoTitulo(const TRUDaTitulo& t);
  virtual std::string DefineDataDesconto(const TRUDaTitulo& t, const std::string& formato);
  virtual std::string CodigoMultaTitulo(const TRUDaTitulo& t);
  virtual std::string DataMultaTitulo(const TRUDaTitulo& t, const std::string& formato);
  virtual std::string DefineNossoNumeroRetorno(std::string_view linha);
  // The nosso número a title was issued with (as its receivable keeps it), from the one
  // its return gives: the same, unless the layout writes more around the number.
  virtual std::string NossoNumeroEmitido(const std::string& doRetorno);
  virtual int TamanhoContaArquivo();
  virtual int TamanhoAgenciaArquivo();
  virtual int DefinePosicaoNossoNumeroRetorno();
  virtual int TamanhoNossoNumeroArquivo();
  virtual int PosicaoCarteiraArquivo();
  virtual std::string DataOcorrenciaSegmentoU(std::string_view linha);
  virtual std::string DefineSeuNumeroRetorno240(std::string_view linha);
  virtual std::string DefinerCnpjCPFRetorno240(std::string_view linha);
  virtual std::string DefineNumeroDocumentoRetorno240(std::string_view linha);
  virtual void DefineRejeicaoComplementoRetorno(std::string_view linha, TRUDaTitulo& t);
  virtual void DefineCanalLiquidacaoRetorno240(std::string_view linha, TRUDaTitulo& t);
  virtual std::string CodigoTipoInscricaoCedente();
  virtual std::string CodigoResponEmissao();
  virtual std::string CampoConvenio240(int largura);
  virtual std::string CampoDigitoAgencia240();
  virtual std::string CampoDigitoConta240();
  virtual std::string CampoDigitoAgenciaConta240();
  virtual std::string CampoReservadoHeader240();
  virtual std::string CodigoCedenteHeader240();
  virtual std::string CodigoTipoDocumento();
  virtual std::string LetraAceiteSN(const TRUDaTitulo& t);
  virtual void EhObrigatorioAgencia();
  virtual void EhObrigatorioAgenciaDV();
  virtual void EhObrigatorioConta();
  virtual void EhObrigatorioContaDV();
  virtual void EhObrigatorioNomeBeneficiario();
  virtual std::string CalcularDigitoVerificador(const TRUDaTitulo& t);
  virtual int CalcularTamMaximoNossoNumero(const std::string& carteira, const std::string& nossoNumero,
                                           const std::string& convenio);
  virtual std::string TipoDescontoToString(TRUDaTipoDesconto v);
  virtual std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v);
  virtual TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo);
  virtual std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v);
  virtual std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo);
  virtual std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo);
  virtual std::string CompOcorrenciaOutrosDadosToDescricao(TRUDaComplementoOcorrenciaOutrosDados v);
  virtual std::string CompOcorrenciaOutrosDadosToCodigo(TRUDaComplementoOcorrenciaOutrosDados v);
  virtual TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo);
  virtual std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v);
  virtual std::string MontarCodigoBarras(TRUDaTitulo& t);
  virtual std::string MontarCampoNossoNumero(TRUDaTitulo& t);
  virtual std::string MontarLinhaDigitavel(const std::string& codigoBarras, TRUDaTitulo* t);
  virtual std::string MontarCampoCodigoCedente(TRUDaTitulo& t);
  virtual std::string MontarCampoCarteira(TRUDaTitulo& t);
  virtual void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa);
  virtual std::string GerarRegistroHeader240(int numeroRemessa);
  virtual void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa);
  virtual std::string GerarRegistroTransacao240(TRUDaTitulo& t);
  virtual void GerarRegistroTrailler400(TStringList& remessa);
  virtual std::string GerarRegistroTrailler240(TStringList& remessa);
  // A return is read in one frame for every layout: an empty file gives nothing; the
  // header is checked and read, the list of titles is emptied, then every line between
  // the header and the trailer is handed to the layout's hooks, and a refusal while
  // reading a line names that line. A layout overrides only the hooks where its file
  // differs; the defaults read the generic FEBRABAN layouts.
  virtual void LerRetorno400(const TArquivoRetorno& retorno);
  virtual void LerRetorno240(const TArquivoRetorno& retorno);
  // CNAB 400: the header (refusing a file of another bank) and the assignor it carries;
  // a record whose type is a detail (EhDetalheRetorno400) becomes a new title; any other
  // record goes to LerOutroRegistroRetorno400 with the last title read (nullptr before
  // the first). The occurrence and motive texts of one file come from `ocorrencias`.
  virtual void LerHeaderRetorno400(const TArquivoRetorno& retorno);
  virtual bool EhDetalheRetorno400(char tipo) const;
  virtual void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias);
  virtual void LerOutroRegistroRetorno400(char tipo, TRUDaTitulo* t, std::string_view linha);
  // CNAB 240: the header and its assignor; of the detail records (type 3), a segment T
  // starts a new title and every other segment until the next T belongs to it (a segment
  // before the first T has no title and is passed over).
  virtual void LerHeaderRetorno240(const TArquivoRetorno& retorno);
  virtual void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t);
  virtual void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t);
  virtual rtl::Decimal CalcularPadraoJuros(const TRUDaTitulo& t);
  virtual rtl::Decimal CalcularPadraoMulta(const TRUDaTitulo& t);
  // The fine as a percentage of the face value with `casas` decimals, halves to the even
  // neighbour: a fixed fine (`MultaValorFixo`) becomes its share of `ValorDocumento`
  // (0 when there is no face value).
  static rtl::Decimal PercentualMultaSobreValor(const TRUDaTitulo& t, int casas);
  virtual std::string CalcularNomeArquivoRemessa();
  virtual bool ValidarDadosRetorno(const std::string& agencia, const std::string& conta,
                                   const std::string& cnpjcpf = "", bool validaCodCedente = false);
  // Sets every counter of the remittance being written to zero. A layout that keeps
  // counters of its own extends it (and calls this one).
  virtual void ZerarContadoresRemessa();

  // One remittance file in the component's layout: its full name (the component's
  // NomeArqRemessa in DirArqRemessa, else CalcularNomeArquivoRemessa) and its items in
  // file order: the header, one item per title of the list, the trailer (an item may
  // hold several records separated by CR LF). The clock is read once for the whole file
  // (DataHoraRemessa) and the counters start from zero before the header, so a
  // remittance that failed half-way leaves nothing behind for the next one.
  TStringList GerarRegistrosRemessa(int numeroRemessa, std::string& nomeArquivo);
  // The same items handed to `consumir` one by one, in file order, as soon as no writer
  // looks at them again (a writer may read the last item of the list; earlier ones are
  // left empty): a remittance of many titles is made without holding all its records.
  void GerarRegistrosRemessa(int numeroRemessa, std::string& nomeArquivo,
                             const std::function<void(std::string& item)>& consumir);
  // While it lives, the ASCII lines of the return being read (as bank files nearly always
  // are) have their fields cut by bytes: Col then costs only its field, not a scan of the
  // line; and the clock is read once for the century of the two-digit dates (ColDDMMYY).
  // The slip component sets it around the readers.
  class TLinhasRetorno {
   public:
    explicit TLinhasRetorno(const TArquivoRetorno& arquivo);
    explicit TLinhasRetorno(TArquivoRetorno&&) = delete;  // the file must outlive the reading
    ~TLinhasRetorno();
    TLinhasRetorno(const TLinhasRetorno&) = delete;
    TLinhasRetorno& operator=(const TLinhasRetorno&) = delete;

   private:
    TArquivoRetorno::Regiao texto_, completadas_;  // of the reading this one interrupts
    int ano_;
  };

  // Date and time of the remittance being written, read once from the component's clock
  // when the file starts; outside a remittance, the clock itself. Every date and time a
  // remittance writer or its file name needs comes from here.
  rtl::DateTime DataHoraRemessa() const;

  // Refuses a barcode that is not 44 digits, naming the bank and what was built: every
  // barcode a layout hands out is checked here (MontarCodigoBarras, the print).
  void ConferirCodigoBarras(const std::string& codigo) const;

 protected:
  // The barcode of its 43 digits without the check digit: the digit of
  // DigitoVerificadorCodigoBarras put in position 5. Anything that does not come out as
  // 44 digits is refused (ConferirCodigoBarras); layouts build their barcode with it.
  std::string CodigoBarrasComDigito(const std::string& corpo);
  // The face value of the barcode: ten digits of cents; a value that does not fit
  // (99.999.999,99 at most) is refused rather than cut.
  static std::string ValorCodigoBarras(const TRUDaTitulo& t);
  // Columns of a return line (1-based, characters); blanks past the end of the line.
  static std::string Col(std::string_view linha, std::size_t pos, std::size_t len);
  // Cents field of a return line as an amount (0 when not a number).
  static rtl::Decimal ValorCentavos(std::string_view linha, std::size_t pos, std::size_t len);
  // StrToIntDef(Col(linha, pos, len), def) and ParseDDMMYY(Col(linha, pos, 6)), read where
  // the field stands on an ASCII line of the return being read.
  static std::int64_t ColInteiro(std::string_view linha, std::size_t pos, std::size_t len, std::int64_t def);
  static rtl::Date ColDDMMYY(std::string_view linha, std::size_t pos);
  // Col's characters without a text of their own: the columns where they stand on an
  // ASCII line of the return being read, else Col's text, kept in `copia`.
  static std::string_view ColVista(std::string_view linha, std::size_t pos, std::size_t len, std::string& copia);
  // A record the layout writes in capitals. When the component takes the accents out of
  // the file they go first, so an accented letter becomes its base letter in capitals
  // ("São" "SAO", never "SaO"). Otherwise the letters a to z are raised, and with
  // `MaiusculasAcentuadasDoRegistro` the accented letters too.
  std::string MaiusculasDoRegistro(std::string registro) const;
  std::string MaiusculasAcentuadasDoRegistro(std::string registro) const;
  TRUDaLayoutRemessa Layout() const;
  std::string ErroNaoEhRetorno() const;
  // A refusal while reading a return record, naming the file's line (0-based index).
  static std::string ErroNaLinha(const std::string& mensagem, std::size_t indice);

 private:
  TRUDaBanco& owner_;
  rtl::DateTime dataHoraRemessa_;  // null outside a remittance
};

}  // namespace boleto
