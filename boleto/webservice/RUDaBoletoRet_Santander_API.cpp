/*
 * Reads the bank's answer to a single operation into one return record; there is no list reading
 * here. LerRetorno deals with empty bodies and error lists first, then sends a created boleto to
 * lerInclusao and a detail query to lerDetalhe. Which part of a detail is read depends on the
 * situation set in the configured filter, so the configuration must still be the one the request
 * was made with. Unreadable JSON or fields give false, while refusals give true with entries in
 * the rejection list.
 */
#include "boleto/webservice/RUDaBoletoW_Santander_API.h"

namespace boleto::ws {
namespace {

// Keeps four decimals and rounds ties to the even digit, so 2.34565 gives 2.3456. A member that
// cannot be read as an amount throws, which ends the whole reading unless caught as in
// valorNominal.
rtl::Decimal valor(const Json& o, const char* nome) { return LerValor(o, nome).round(4, rtl::Rounding::HalfEven); }

// "nominalValue" may come as a text the bank formats its own way: one that is no number
// reads as 0 rather than ending the reading.
rtl::Decimal valorNominal(const Json& o) {
  try {
    return valor(o, "nominalValue");
  } catch (const ErroLeituraJson&) {
    return {};
  }
}

// The statuses the bank answers without a body, and what they mean.
void rejeicaoSemCorpo(TRUDaBoletoRetornoWS& r, int status) {
  static const std::pair<int, const char*> kTextos[] = {
      {401, "Não autorizado/Autenticado"},
      {403, "Não Autorizado"},
      {404, "Informação não encontrada"},
      {406, "O recurso de destino não possui uma representação atual que seria aceitável"},
      {500, "Erro de Servidor, Aplicação está fora"},
      {501, "O servidor não oferece suporte à funcionalidade necessária para atender à solicitação"}};
  // Each status appears once in the table, so at most one rejection is added. A 404 gives the code
  // "404" and the occurrence "404 - Informação não encontrada"; a status outside the table adds
  // nothing.
  for (const auto& [codigo, texto] : kTextos) {
    if (codigo != status) continue;
    TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
    rej.Codigo = std::to_string(codigo);
    rej.Mensagem = texto;
    rej.Ocorrencia = rej.Codigo + " - " + texto;
  }
}

// Copies the created boleto back from the answer. The bar code, the typed line and the bank's
// number are stored in IDBoleto first and then repeated in TituloRet, so both must be kept equal.
void lerInclusao(TRUDaBoletoDadosRet& d, const Json& j) {
  TRUDaBoletoTituloRet& t = d.TituloRet;
  const Json& p = LerObjeto(j, "payer");
  t.Sacado.CNPJCPF = LerInteiroOuTexto(p, "documentNumber");
  t.Sacado.NomeSacado = LerTexto(p, "name");
  t.Sacado.Logradouro = LerTexto(p, "address");
  t.Sacado.Bairro = LerTexto(p, "neighborhood");
  t.Sacado.Cidade = LerTexto(p, "city");
  t.Sacado.UF = LerTexto(p, "state");
  t.Sacado.CEP = LerTexto(p, "zipCode");
  const Json& b = LerObjeto(j, "beneficiary");
  // The beneficiary of the answer is stored in the SacadoAvalista fields.
  t.SacadoAvalista.CNPJCPF = LerInteiroOuTexto(b, "documentNumber");
  t.SacadoAvalista.NomeAvalista = LerTexto(b, "name");
  d.IDBoleto.CodBarras = LerTexto(j, "barCode");
  d.IDBoleto.LinhaDig = LerTexto(j, "digitableLine");
  d.IDBoleto.NossoNum = LerInteiroOuTexto(j, "bankNumber");
  t.CodBarras = d.IDBoleto.CodBarras;
  t.LinhaDig = d.IDBoleto.LinhaDig;
  t.NossoNumero = d.IDBoleto.NossoNum;
  t.Vencimento = LerData(j, "dueDate");
  t.SeuNumero = LerTexto(j, "clientNumber");
  t.DataProcessamento = LerData(j, "entryDate");
  t.DataDocumento = LerData(j, "issueDate");
  t.ValorDocumento = valorNominal(j);
  t.EMV = LerTexto(j, "qrCodePix");
  t.UrlPix = LerTexto(j, "qrCodeUrl");
  t.TxId = LerTexto(j, "txId");
}

// The common fields are read for every detail; situacao then picks "bankSlipData" and "payerData"
// for an open boleto or "settlementData" for a closed one. It is the filter's value, not the
// "status" in the answer, and other values add nothing more.
void lerDetalhe(TRUDaBoletoTituloRet& t, const Json& j, TRUDaIndicadorSituacaoBoleto situacao) {
  t.NossoNumero = LerInteiroOuTexto(j, "bankNumber");
  t.SeuNumero = LerTexto(j, "clientNumber");
  t.Vencimento = LerData(j, "dueDate");
  t.DataDocumento = LerData(j, "issueDate");
  t.ValorDocumento = valorNominal(j);
  t.EstadoTituloCobranca = LerTexto(j, "status");
  if (situacao == TRUDaIndicadorSituacaoBoleto::isbAberto) {
    const Json& b = LerObjeto(j, "bankSlipData");
    t.DataProcessamento = LerData(b, "processingDate");
    t.DataRegistro = LerData(b, "entryDate");
    t.DiasDeProtesto = static_cast<int>(LerInteiro(b, "protestQuantityDays"));
    t.QtdeParcelas = static_cast<int>(LerInteiro(b, "parcelsQuantity"));
    t.QtdePagamentoParcial = static_cast<int>(LerInteiro(b, "paidParcelsQuantity"));
    t.ValorRecebido = valor(b, "amountReceived");
    // For an open boleto ValorMoraJuros holds a percentage, while the closed branch below stores
    // an amount in the same field.
    t.ValorMoraJuros = valor(b, "interestPercentage");
    t.LinhaDig = LerTexto(b, "digitableLine");
    t.CodBarras = LerTexto(b, "barCode");
    const Json& p = LerObjeto(j, "payerData");
    t.Sacado.CNPJCPF = LerInteiroOuTexto(p, "payerDocumentNumber");
    t.Sacado.NomeSacado = LerTexto(p, "payerName");
    t.Sacado.Logradouro = LerTexto(p, "payerAddress");
    t.Sacado.Bairro = LerTexto(p, "payerNeighborhood");
    t.Sacado.Cidade = LerTexto(p, "payerCounty");
    t.Sacado.UF = LerTexto(p, "payerStateAbbreviation");
    t.Sacado.CEP = LerTexto(p, "payerZipCode");
  } else if (situacao == TRUDaIndicadorSituacaoBoleto::isbBaixado) {
    // Each settlement overwrites the one before, so the last in the list stays and amounts are not
    // added up. An empty list leaves these fields alone.
    for (const Json& s : LerLista(j, "settlementData")) {
      t.DataBaixa = LerData(s, "settlementCreditDate");
      t.DataCredito = t.DataBaixa;
      t.ValorMoraJuros = valor(s, "interestValue");
      t.ValorDesconto = valor(s, "discountValue");
      t.ValorPago = valor(s, "settlementValue");
      t.ValorIOF = valor(s, "settlementIofValue");
      t.ValorOutrasDespesas = valor(s, "otherValues");
      t.ValorAbatimento = valor(s, "deductionValue");
      t.ValorRecebido = valor(s, "settlementCreditedValue");
      t.ValorDespesaCobranca = valor(s, "settlementDutyValue");
    }
  }
}

}  // namespace

bool TRetornoEnvio_Santander_API::LerRetorno(TRUDaBoletoRetornoWS& r) {
  IniciarRetorno(r);
  const TOperacao op = Operacao();
  try {
    if (Trim(RetWS).empty()) {
      // Compares positions in the enum, so the order of TOperacao matters: operations up to
      // tpConsultaDetalhe get the text for their status. Moving or inserting an operation there
      // changes who gets it.
      if (static_cast<int>(op) <= static_cast<int>(TOperacao::tpConsultaDetalhe)) rejeicaoSemCorpo(r, HTTPResultCode);
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    r.JSON = EscreverJson(j);
    if (HTTPResultCode == 400 && op != TOperacao::tpConsulta) {
      const Json& erros = LerLista(j, "_errors");
      if (!erros.empty()) {
        // The code and message stand once for the whole answer, so every rejection repeats the
        // same Codigo, while the error's own "_code" goes to Campo and the field name to Valor.
        r.CodRetorno = LerInteiroOuTexto(j, "_errorCode");
        r.MsgRetorno = LerTexto(j, "_message");
        for (const Json& e : erros) {
          TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
          rej.Codigo = r.CodRetorno;
          rej.Campo = LerInteiroOuTexto(e, "_code");
          rej.Mensagem = LerTexto(e, "_message");
          rej.Valor = LerTexto(e, "_field");
        }
      }
    }
    // Prefers the bank's general message, which is why MsgRetorno has to be filled before this
    // call.
    GarantirRejeicao(r, r.MsgRetorno.empty() ? Msg : r.MsgRetorno);
    if (r.ListaRejeicao().Count() > 0) return true;
    // A created boleto may answer with 200 or 201, a detail only with 200. With another status and
    // no rejection the call returns true and no boleto data is read.
    if (op == TOperacao::tpInclui && (HTTPResultCode == 200 || HTTPResultCode == 201)) lerInclusao(r.DadosRet, j);
    else if (op == TOperacao::tpConsultaDetalhe && HTTPResultCode == 200)
      lerDetalhe(r.DadosRet.TituloRet, j, boleto_.Configuracoes().WebService.Filtro.indicadorSituacao);
    return true;
  } catch (const std::exception&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

}  // namespace boleto::ws
