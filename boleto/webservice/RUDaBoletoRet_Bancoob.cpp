/*
 * Reads the JSON answers of Bancoob's billing API into one return object. Status and request are
 * recorded first, then refusals are gathered according to the HTTP status, and any rejection ends
 * the reading before title data is touched. Only inclusion and detail query have title fields to
 * read; other operations keep the "resultado" text and the rejections. Errors in the JSON itself
 * end in a false result, while a refusal by the bank still returns true.
 */
#include "boleto/webservice/RUDaBoletoW_Bancoob.h"

namespace boleto::ws {
namespace {

// The title number may arrive as a number or as text, hence the tolerant read. The identifiers are
// stored twice, in IDBoleto and in the title, and both copies must agree.
void ids(TRUDaBoletoDadosRet& d, const Json& b) {
  d.IDBoleto.CodBarras = LerTexto(b, "codigoBarras");
  d.IDBoleto.LinhaDig = LerTexto(b, "linhaDigitavel");
  d.IDBoleto.NossoNum = LerInteiroOuTexto(b, "nossoNumero");
  d.TituloRet.CodBarras = d.IDBoleto.CodBarras;
  d.TituloRet.LinhaDig = d.IDBoleto.LinhaDig;
  d.TituloRet.NossoNumero = d.IDBoleto.NossoNum;
}

// "qrCode" and "qrcode" are two members that differ only in letter case: each is read
// by its exact name.
std::string exato(const Json& o, const char* nome) {
  if (!o.is_object()) return {};
  auto it = o.find(nome);
  if (it == o.end() || it->is_null()) return {};
  // A missing or null member counts as empty, but a value of another type throws, and LerRetorno
  // turns that into a false result.
  if (!it->is_string()) throw ErroLeituraJson(std::string("Campo \"") + nome + "\" não é texto");
  return it->get<std::string>();
}

}  // namespace

bool TRetornoEnvio_Bancoob::LerRetorno(TRUDaBoletoRetornoWS& r) {
  r.HTTPResultCode = HTTPResultCode;
  r.JSONEnvio = EnvWS;
  r.Header.Operacao = Operacao();
  try {
    if (Trim(RetWS).empty()) {
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    // Only the "resultado" part is kept, not the whole answer; when that member is missing, r.JSON
    // is not changed.
    if (const Json* res = Membro(j, "resultado")) r.JSON = EscreverJson(*res);
    // Status 207 carries a separate status for each entry, so the HTTP code alone does not tell
    // success. With one entry at 200 and another at 400 there is one rejection, and the title of
    // the good entry is not read either.
    if (HTTPResultCode == 207) {
      for (const Json& e : LerLista(j, "resultado")) {
        const Json& st = LerObjeto(e, "status");
        if (LerInteiroOuTexto(st, "codigo") != "200") {
          TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
          rej.Codigo = LerInteiroOuTexto(st, "codigo");
          rej.Mensagem = LerTexto(st, "mensagem");
        }
      }
    } else if (HTTPResultCode == 400 || HTTPResultCode == 406 || HTTPResultCode == 500) {
      for (const Json& m : LerLista(j, "mensagens")) {
        TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
        rej.Codigo = LerInteiroOuTexto(m, "codigo");
        rej.Mensagem = LerTexto(m, "mensagem");
      }
    }
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    TRUDaBoletoDadosRet& d = r.DadosRet;
    TRUDaBoletoTituloRet& t = d.TituloRet;
    if (Operacao() == TOperacao::tpInclui) {
      const Json& lista = LerLista(j, "resultado");
      // The result may be a list, whose entries wrap the title in "boleto", or the title object
      // itself. From a list only the first entry is read.
      const Json& b = lista.empty() ? LerObjeto(j, "resultado") : LerObjeto(lista[0], "boleto");
      ids(d, b);
      d.IDBoleto.URLPDF = LerTexto(b, "pdfBoleto");
      t.EMV = exato(b, "qrcode");
      t.UrlPix = exato(b, "qrCode");
      t.Vencimento = LerData(b, "dataVencimento");
      t.SeuNumero = LerTexto(b, "seuNumero");
      t.EspecieDoc = LerTexto(b, "especieDocumento");
      t.DataDocumento = LerData(b, "dataEmissao");
      t.ValorDocumento = LerValor(b, "valor");
      t.ValorDesconto = LerValor(b, "valorPrimeiroDesconto");
    } else if (Operacao() == TOperacao::tpConsultaDetalhe) {
      const Json& b = LerObjeto(j, "resultado");
      ids(d, b);
      r.indicadorContinuidade = false;
      t.Vencimento = LerData(b, "dataVencimento");
      t.ValorDocumento = LerValor(b, "valor");
      t.EspecieDoc = LerTexto(b, "especieDocumento");
      // Types 1 and 2 both store their figure in PercentualMulta, so 2 may be an amount or a rate;
      // CodigoMulta and MultaValorFixo tell which. A type outside 1 to 3 leaves the fine settings
      // unchanged.
      switch (LerInteiro(b, "tipoMulta")) {
        case 1:
          t.CodigoMulta = TRUDaCodigoMulta::cmValorFixo;
          t.PercentualMulta = LerValor(b, "valorMulta");
          t.MultaValorFixo = true;
          t.DataMulta = LerData(b, "dataMulta");
          break;
        case 2:
          t.CodigoMulta = TRUDaCodigoMulta::cmPercentual;
          t.PercentualMulta = LerValor(b, "valorMulta");
          t.MultaValorFixo = false;
          t.DataMulta = LerData(b, "dataMulta");
          break;
        case 3:
          t.CodigoMulta = TRUDaCodigoMulta::cmIsento;
          t.PercentualMulta = {};
          break;
        default: break;
      }
      t.ValorMulta = t.PercentualMulta;
      switch (LerInteiro(b, "tipoJurosMora")) {
        case 1:
        case 2:
          // One field serves both kinds of interest: money per day for type 1, a monthly rate for
          // type 2. CodigoMoraJuros has to be read with it.
          t.CodigoMoraJuros = LerInteiro(b, "tipoJurosMora") == 1 ? TRUDaCodigoJuros::cjValorDia : TRUDaCodigoJuros::cjTaxaMensal;
          t.ValorMoraJuros = LerValor(b, "valorJurosMora");
          t.DataMoraJuros = LerData(b, "dataJurosMora");
          break;
        case 3:
          t.CodigoMoraJuros = TRUDaCodigoJuros::cjIsento;
          t.ValorMoraJuros = LerValor(b, "valorJurosMora");
          break;
        default: break;
      }
      t.SeuNumero = LerTexto(b, "seuNumero");
      t.DataRegistro = LerData(b, "dataEmissao");
      t.EstadoTituloCobranca = LerTexto(b, "situacaoBoleto");
      // Upper case makes the mapping independent of how the bank writes the state: "Baixado" gives
      // 7. An unlisted state leaves the code as it was, though its text is kept.
      const std::string sit = UpperCase(t.EstadoTituloCobranca);
      if (sit == "EM ABERTO") t.CodigoEstadoTituloCobranca = "1";
      else if (sit == "BAIXADO" || sit == "CANCELADO") t.CodigoEstadoTituloCobranca = "7";
      else if (sit == "LIQUIDADO") t.CodigoEstadoTituloCobranca = "6";
      t.UrlPix = exato(b, "qrCode");
      t.EMV = exato(b, "qrcode");
      const Json& p = LerObjeto(b, "pagador");
      t.Sacado.NomeSacado = LerTexto(p, "nome");
      t.Sacado.Cidade = LerTexto(p, "cidade");
      t.Sacado.UF = LerTexto(p, "uf");
      t.Sacado.Bairro = LerTexto(p, "bairro");
      t.Sacado.CEP = LerTexto(p, "cep");
      t.Sacado.Numero = LerTexto(p, "numero");
      t.Sacado.Logradouro = LerTexto(p, "endereco");
      t.Sacado.CNPJCPF = LerTexto(p, "numeroCpfCnpj");
      if (t.EstadoTituloCobranca == "Liquidado") {
        for (const Json& h : LerLista(b, "listaHistorico")) {
          // Only history entries of type 6 supply the payment. If several are present the last one
          // wins, since each overwrites the date and amount.
          if (LerInteiro(h, "tipoHistorico") != 6) continue;
          t.DataBaixa = LerData(h, "dataHistorico");
          t.ValorPago = {};
          const std::string desc = LerTexto(h, "descricaoHistorico");
          // The amount exists only inside the description, after the currency sign. Without that
          // sign the value stays at the zero set above.
          if (desc.find("R$") != std::string::npos) t.ValorPago = ValorAposRS(desc);
        }
      }
    }
    return true;
  } catch (const ErroLeituraJson&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

}  // namespace boleto::ws
