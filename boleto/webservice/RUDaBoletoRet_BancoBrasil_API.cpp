/*
 * Turns the JSON answers of Banco do Brasil's billing API into the library's return objects.
 * LerRetorno reads the answer to one operation, and LerListaRetorno reads a page of titles, giving
 * each title a return object of its own. Both follow the same order: a blank body is handled by
 * HTTP status alone, otherwise the text is parsed, the refusals are collected, and title fields
 * are read only if the rejection list is still empty. The bank names its error members differently
 * from one operation to another, so each group has its own mapping.
 */
#include "boleto/webservice/RUDaBoletoW_BancoBrasil_API.h"

namespace boleto::ws {
namespace {

// Mirrors the three identifiers into the title. It copies values, so it has to run after IDBoleto
// is filled; a later change to IDBoleto does not reach TituloRet.
void copiarIds(TRUDaBoletoDadosRet& d) {
  d.TituloRet.CodBarras = d.IDBoleto.CodBarras;
  d.TituloRet.LinhaDig = d.IDBoleto.LinhaDig;
  d.TituloRet.NossoNumero = d.IDBoleto.NossoNum;
}

rtl::Date dataDe(const Json& o, const char* nome) { return DataPontos(LerTexto(o, nome)); }

rtl::Decimal valor(const Json& o, const char* nome) { return LerValor(o, nome).round(4, rtl::Rounding::HalfEven); }

void qrCode(TRUDaBoletoTituloRet& t, const Json& j) {
  const Json& q = LerObjeto(j, "qrCode");
  t.UrlPix = LerTexto(q, "url");
  t.TxId = LerTexto(q, "txId");
  t.EMV = LerTexto(q, "emv");
}

// The answers without a body that the bank gives a meaning of its own.
constexpr const char* k404 = "NÃO ENCONTRADO. O servidor não conseguiu encontrar o recurso solicitado.";
constexpr const char* k503 = "ERRO INTERNO BB";
constexpr const char* k503Ocorrencia = "ERRO INTERNO nos servidores do Banco do Brasil.";

// A 401 answer is one flat object instead of a list of errors. Without an "error" text nothing is
// added here. That text is stored in Versao, so whoever shows a 401 refusal finds the error name
// there and the explanation in Mensagem.
void rejeicao401(TRUDaBoletoRetornoWS& r, const Json& j) {
  if (LerTexto(j, "error").empty()) return;
  TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
  rej.Codigo = LerInteiroOuTexto(j, "statusCode");
  rej.Versao = LerTexto(j, "error");
  rej.Mensagem = LerTexto(j, "message");
}

// Gives the wording for a write-off code, or null for a code not listed. The caller must test for
// null before assigning it to a string.
const char* estadoPorBaixa(std::int64_t codigo) {
  switch (codigo) {
    case 1: return "BAIXADO POR SOLICITACAO";
    case 2: return "ENTREGA FRANCO PAGAMENTO";
    case 9: return "COMANDADA BANCO";
    case 10: return "COMANDADA CLIENTE - ARQUIVO";
    case 11: return "COMANDADA CLIENTE - ON-LINE";
    case 12: return "DECURSO PRAZO - CLIENTE";
    case 13: return "DECURSO PRAZO - BANCO";
    case 15: return "PROTESTADO";
    case 31: return "LIQUIDADO ANTERIORMENTE";
    case 32: return "HABILITADO EM PROCESSO";
    case 35: return "TRANSFERIDO PARA PERDAS";
    case 51: return "REGISTRADO INDEVIDAMENTE";
    case 90: return "BAIXA AUTOMATICA";
    default: return nullptr;
  }
}

void lerDetalhe(TRUDaBoletoDadosRet& d, const Json& j) {
  TRUDaBoletoTituloRet& t = d.TituloRet;
  d.IDBoleto.CodBarras = LerTexto(j, "textoCodigoBarrasTituloCobranca");
  d.IDBoleto.LinhaDig = LerTexto(j, "codigoLinhaDigitavel");
  d.IDBoleto.NossoNum = LerTexto(j, "id");
  copiarIds(d);
  t.SeuNumero = LerTexto(j, "numeroTituloCedenteCobranca");
  // The answer has one document number and one registration date for two fields each, so
  // NumeroDocumento repeats SeuNumero and DataMovimento repeats DataRegistro.
  t.NumeroDocumento = t.SeuNumero;
  t.Carteira = LerInteiroOuTexto(j, "numeroCarteiraCobranca");
  t.Modalidade = static_cast<int>(LerInteiro(j, "numeroVariacaoCarteiraCobranca"));
  t.Contrato = LerInteiroOuTexto(j, "numeroContratoCobranca");
  t.DataRegistro = dataDe(j, "dataRegistroTituloCobranca");
  t.DataMovimento = t.DataRegistro;
  t.Vencimento = dataDe(j, "dataVencimentoTituloCobranca");
  t.DataDocumento = dataDe(j, "dataEmissaoTituloCobranca");
  t.DataCredito = dataDe(j, "dataCreditoLiquidacao");
  t.DataBaixa = dataDe(j, "dataRecebimentoTitulo");
  t.ValorDocumento = valor(j, "valorOriginalTituloCobranca");
  t.ValorAtual = LerValor(j, "valorAtualTituloCobranca");
  t.ValorPago = valor(j, "valorPagoSacado");
  t.ValorRecebido = valor(j, "valorCreditoCedente");
  t.ValorMoraJuros = valor(j, "valorJuroMoraRecebido");
  t.ValorDesconto = valor(j, "valorDescontoUtilizado");
  t.ValorOutrosCreditos = valor(j, "valorOutroRecebido");
  t.ValorIOF = valor(j, "valorImpostoSobreOprFinanceirasRecebidoTitulo");
  t.ValorAbatimento = valor(j, "valorAbatimentoTotal");
  t.PercentualMulta = LerValor(j, "valorMultaRecebido");
  // PercentualMulta receives the fine as an amount of money, and this flag is what tells a reader
  // not to treat it as a percentage.
  t.MultaValorFixo = true;
  t.CodigoEstadoTituloCobranca = LerInteiroOuTexto(j, "codigoEstadoTituloCobranca");
  t.CodigoCanalTituloCobranca = LerInteiroOuTexto(j, "codigoCanalPagamento");
  // The wording comes from the write-off type, not from the state code stored above. With an
  // unlisted type EstadoTituloCobranca keeps what it had.
  if (const char* e = estadoPorBaixa(LerInteiro(j, "codigoTipoBaixaTitulo"))) t.EstadoTituloCobranca = e;
  t.CodigoOcorrenciaCartorio = std::to_string(LerInteiro(j, "codigoOcorrenciaCartorio"));
  t.Sacado.NomeSacado = LerTexto(j, "nomeSacadoCobranca");
  t.Sacado.Logradouro = LerTexto(j, "textoEnderecoSacadoCobranca");
  t.Sacado.Bairro = LerTexto(j, "nomeBairroSacadoCobranca");
  t.Sacado.Cidade = LerTexto(j, "nomeMunicipioSacadoCobranca");
}

// Fills one return object from one entry of the list. The paging members sit at the root of the
// answer, so they are repeated in the return of each title, and they are read only when there is
// at least one entry.
void lerItemLista(TRUDaBoletoRetornoWS& r, const Json& raiz, const Json& b) {
  TRUDaBoletoDadosRet& d = r.DadosRet;
  TRUDaBoletoTituloRet& t = d.TituloRet;
  // Just the exact text "S" means that more pages follow; proximoIndice then says where to resume.
  r.indicadorContinuidade = LerTexto(raiz, "indicadorContinuidade") == "S";
  r.proximoIndice = static_cast<int>(LerInteiro(raiz, "proximoIndice"));
  // List entries are read without barcode or typeable line. Clearing both first makes copiarIds
  // blank them in the title too, so no older values stay next to the new number.
  d.IDBoleto.CodBarras.clear();
  d.IDBoleto.LinhaDig.clear();
  d.IDBoleto.NossoNum = LerTexto(b, "numeroBoletoBB");
  copiarIds(d);
  t.DataRegistro = dataDe(b, "dataRegistro");
  t.Vencimento = dataDe(b, "dataVencimento");
  t.ValorDocumento = valor(b, "valorOriginal");
  t.Carteira = Digits(LerInteiroOuTexto(b, "carteiraConvenio"));
  t.Modalidade = static_cast<int>(LerInteiro(b, "variacaoCarteiraConvenio"));
  t.CodigoEstadoTituloCobranca = Digits(LerInteiroOuTexto(b, "codigoEstadoTituloCobranca"));
  t.EstadoTituloCobranca = LerTexto(b, "estadoTituloCobranca");
  t.Contrato = LerInteiroOuTexto(b, "contrato");
  t.DataMovimento = dataDe(b, "dataMovimento");
  t.DataCredito = dataDe(b, "dataCredito");
  t.ValorAtual = LerValor(b, "valorAtual");
  t.ValorPago = valor(b, "valorPago");
}

}  // namespace

// True means that the answer could be read, even if the bank refused the operation; false means
// that an exception cut the reading short. Callers therefore have to look at the rejection list as
// well as the result.
bool TRetornoEnvio_BancoBrasil_API::LerRetorno(TRUDaBoletoRetornoWS& r) {
  const TOperacao op = Operacao();
  IniciarRetorno(r);
  try {
    if (Trim(RetWS).empty()) {
      // The comparison relies on the declaration order of TOperacao: operations up to
      // tpPIXCancelar get the special texts for an empty body. Adding or moving enumerators
      // changes which ones qualify.
      if (static_cast<int>(op) <= static_cast<int>(TOperacao::tpPIXCancelar)) RejeitarSemCorpo(r, HTTPResultCode, k404, k503, k503Ocorrencia);
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    // Stored before the status is examined, so the answer is also available for a refused
    // operation. It is the parsed JSON written out again, which may differ from RetWS in spacing.
    r.JSON = EscreverJson(j);
    const bool erro = HTTPResultCode == 400 || HTTPResultCode == 403 || HTTPResultCode == 500;
    if (op == TOperacao::tpInclui || op == TOperacao::tpPIXCriar || op == TOperacao::tpPIXCancelar) {
      if (erro) {
        for (const Json& e : LerLista(j, "erros")) {
          TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
          rej.Codigo = LerInteiroOuTexto(e, "codigo");
          rej.Versao = LerInteiroOuTexto(e, "versao");
          rej.Mensagem = LerTexto(e, "mensagem");
          rej.Ocorrencia = LerInteiroOuTexto(e, "ocorrencia");
        }
      } else if (HTTPResultCode == 401) {
        rejeicao401(r, j);
      }
    } else if (op == TOperacao::tpAltera || op == TOperacao::tpBaixa || op == TOperacao::tpConsultaDetalhe) {
      if (erro) {
        // Change, write-off and detail query report errors under English names, with no version or
        // occurrence, unlike the "erros" list above.
        for (const Json& e : LerLista(j, "errors")) {
          TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
          rej.Codigo = LerInteiroOuTexto(e, "code");
          rej.Mensagem = LerTexto(e, "message");
        }
      } else if (HTTPResultCode == 401) {
        rejeicao401(r, j);
      }
    }
    // Has to come before the count below, because any rejection it adds must also stop the title
    // fields from being read.
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    TRUDaBoletoDadosRet& d = r.DadosRet;
    TRUDaBoletoTituloRet& t = d.TituloRet;
    switch (op) {
      case TOperacao::tpInclui:
        d.IDBoleto.CodBarras = LerTexto(j, "codigoBarraNumerico");
        d.IDBoleto.LinhaDig = LerTexto(j, "linhaDigitavel");
        d.IDBoleto.NossoNum = LerTexto(j, "numero");
        copiarIds(d);
        t.Carteira = LerInteiroOuTexto(j, "numeroCarteira");
        t.Modalidade = static_cast<int>(LerInteiro(j, "numeroVariacaoCarteira"));
        t.CodigoCliente = static_cast<long double>(LerInteiro(j, "codigoCliente"));
        t.Contrato = LerInteiroOuTexto(j, "numeroContratoCobranca");
        qrCode(t, j);
        break;
      case TOperacao::tpConsultaDetalhe: lerDetalhe(d, j); break;
      case TOperacao::tpBaixa:
        t.Contrato = LerInteiroOuTexto(j, "numeroContratoCobranca");
        t.DataBaixa = dataDe(j, "dataBaixa");
        t.HoraBaixa = LerTexto(j, "horarioBaixa");
        break;
      case TOperacao::tpAltera:
        t.Contrato = LerInteiroOuTexto(j, "numeroContratoCobranca");
        d.Comprovante.Data = dataDe(j, "dataAtualizacao");
        d.Comprovante.Hora = LerTexto(j, "horarioAtualizacao");
        break;
      case TOperacao::tpPIXCriar:
      case TOperacao::tpPIXCancelar: qrCode(t, j); break;
      // The Pix query fills just the bank's title number, so copiarIds is not used and the barcode
      // and typeable line are left alone.
      case TOperacao::tpPIXConsultar:
        d.IDBoleto.NossoNum = LerTexto(j, "id");
        t.NossoNumero = d.IDBoleto.NossoNum;
        t.ValorDocumento = valor(j, "valorOriginalTituloCobranca");
        t.DataRegistro = dataDe(j, "dataRegistroTituloCobranca");
        qrCode(t, j);
        break;
      // Other operations have no fields to read here; they end as successful with the JSON text
      // alone.
      default: break;
    }
    return true;
  } catch (const std::exception&) {
    // Fields assigned before the exception stay in r, so after a false result the title may be
    // partly filled.
    GarantirRejeicao(r, Msg);
    return false;
  }
}

bool TRetornoEnvio_BancoBrasil_API::LerListaRetorno() {
  TRUDaBoletoRetornoWS& r = NovoRetornoLista();
  try {
    if (Trim(RetWS).empty()) {
      RejeitarSemCorpo(r, HTTPResultCode, k404, k503, k503Ocorrencia);
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    r.JSON = EscreverJson(j);
    // The list query has a third set of error names, and 503 with a body is read the same way as
    // the other failures.
    if (HTTPResultCode == 400 || HTTPResultCode == 403 || HTTPResultCode == 500 || HTTPResultCode == 503) {
      for (const Json& e : LerLista(j, "erros")) {
        TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
        rej.Codigo = LerInteiroOuTexto(e, "codigoMensagem");
        rej.Versao = LerInteiroOuTexto(e, "versaoMensagem");
        rej.Mensagem = LerTexto(e, "textoMensagem");
        rej.Ocorrencia = LerInteiroOuTexto(e, "codigoRetorno");
      }
    } else if (HTTPResultCode == 401) {
      rejeicao401(r, j);
    }
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    bool primeiro = true;
    for (const Json& b : LerLista(j, "boletos")) {
      // The first title uses the return that already holds the JSON, and each further one gets a
      // new return: three titles give r plus two created here. An empty list leaves just r, with
      // no title data.
      lerItemLista(primeiro ? r : boleto_.CriarRetornoWebNaLista(), j, b);
      primeiro = false;
    }
    return true;
  } catch (const std::exception&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

}  // namespace boleto::ws
