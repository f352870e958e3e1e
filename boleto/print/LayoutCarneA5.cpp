// The A5 carnê: the payer's receipt above the compensation part on an A5 landscape
// sheet, one title per sheet.
#include "boleto/print/Caixas.h"
#include "boleto/print/RUDaBoletoFCFortes.h"
#include "boleto/print/RUDaBoletoFCFortesFr.h"

namespace boleto {

using F = TRUDaBoletoFCFortesFr;

// Puts both parts of a title in one band, so a page break cannot fall between receipt and
// compensation part. At 135 mm the band fits once on the 148 mm sheet. The handler keeps fr by
// reference, so fr must live until printing ends.
void MontarLayoutCarneA5(F& fr, report::Report& r) {
  r.page = {210, 148, 0, 0, 0, 0};
  constexpr double W = 203.2;
  report::Band& b = NovaBanda(r, 135);  // 768 x 510 report pixels
  Desenho d{b};
  // Receipt: the top row, the main boxes and the amounts on one strip.
  Desenho::Cabecalho topo = d.cabecalho(0, 0, W);
  report::Label& benef = d.caixa(0, 10, 120, 6, QStringLiteral("Beneficiário"), 7);
  report::Label& ag = d.caixa(120, 10, 41.6, 6, QStringLiteral("Agência / Código Beneficiário"));
  report::Label& venc = d.caixa(161.6, 10, 41.6, 6, QStringLiteral("Vencimento"));
  report::Label& pag = d.caixa(0, 16, 120, 6, QStringLiteral("Pagador"), 7);
  report::Label& nn = d.caixa(120, 16, 41.6, 6, QStringLiteral("Nosso Número"));
  report::Label& valor = d.caixa(161.6, 16, 41.6, 6, QStringLiteral("( = ) Valor do Documento"));
  report::Label& numDoc = d.caixa(0, 22, 60, 6, QStringLiteral("Número do Documento"));
  // The returned label is dropped, so the amount paid stays blank on the printed receipt.
  d.caixa(60, 22, 60, 6, QStringLiteral("( = ) Valor Pago"));
  d.texto(120, 22, 83, 6, QStringLiteral("Autenticação Mecânica"), 6, false, Qt::AlignRight | Qt::AlignVCenter);
  report::Label& sh = d.texto(0, 28, 80, 2.5, {}, 4);
  d.linhaCorte(31, W);

  OpcoesFicha o;
  // Starts the grid 2 mm below the cut line. With 24 mm of instructions it takes 62 + 24 + 15 =
  // 101 mm and ends at 134 mm, 1 mm above the band's end, so there is hardly room to enlarge a
  // row.
  o.y = 33;
  o.alturaInstrucoes = 24;
  auto f = std::make_shared<Ficha>(MontarFicha(d, o));
  ValidarCIP(*f, true);  // the A5 carnê always shows its CIP box

  // The grid is shared and topo copied, because both are local to this function and the handler
  // runs later.
  b.beforePrint = [&fr, f, topo, &benef, &ag, &venc, &pag, &nn, &valor, &numDoc, &sh](report::Band&, bool&) {
    TRUDaTitulo& t = fr.GetTitulo();
    // Must precede the copy of ListaMensagens into the instructions further down.
    fr.PreencherMensagens(t);
    // Fetched once for both top rows.
    const QImage logo = fr.LogoBanco();
    topo.logo->image = logo;
    topo.codigoBanco->text = Q(fr.CodigoBanco());
    topo.linha->text = QStringLiteral("Recibo do Pagador");
    benef.text = Q(fr.LinhaCedente());
    ag.text = Q(fr.CodigoCedente(t));
    venc.text = Q(F::Vencimento(t));
    pag.text = Q(t.Sacado().NomeSacado + " - " + F::FormatarCPFCNPJ(t.Sacado().CNPJCPF));
    nn.text = Q(fr.NossoNumero(t));
    valor.text = Q(F::MoedaPositiva(t.ValorDocumento()));
    numDoc.text = Q(t.NumeroDocumento);
    sh.text = Q(fr.FrontEnd().SoftwareHouse);

    // From here on, several boxes copy the text just set on the receipt, so the receipt's labels
    // must be filled first. Otherwise the compensation part would show the previous title's due
    // date, amount or number.
    Ficha& k = *f;
    k.topo.logo->image = logo;
    k.topo.codigoBanco->text = topo.codigoBanco->text;
    k.topo.linha->text = Q(fr.LinhaDigitavel(t));
    k.codigoBarras->data = fr.CodigoBarras(t);
    k.localPagamento->text = Q(t.LocalPagamento());
    k.vencimento->text = venc.text;
    k.beneficiario->text = benef.text;
    k.enderecoBeneficiario->text = Q(fr.EnderecoCedenteFone());
    k.agenciaCodigo->text = ag.text;
    k.dataDocumento->text = Q(F::Data(t.DataDocumento));
    k.numeroDocumento->text = numDoc.text;
    k.especieDoc->text = Q(t.EspecieDoc);
    // The aceite letter of this layout comes from the title itself, whatever the bank.
    k.aceite->text = t.Aceite == TRUDaAceiteTitulo::atSim ? QStringLiteral("S") : QStringLiteral("N");
    k.dataProcessamento->text = Q(F::DataProcessamento(t));
    k.nossoNumero->text = nn.text;
    k.usoBanco->text = Q(t.Adicionais().UsoBanco);
    k.cip->text = Q(fr.Boleto().Banco().CIP);
    k.carteira->text = Q(fr.Carteira(t));
    k.especie->text = Q(F::Especie(t));
    k.valorDocumento->text = valor.text;
    k.instrucoes->text = Q(F::Linhas(fr.ListaMensagens));
    F::DesenharQRCodePix(*k.qr, t);
    // Not copied from the receipt, whose payer line also carries the CPF or CNPJ; here that number
    // has a box of its own.
    k.pagador->text = Q(t.Sacado().NomeSacado);
    k.enderecoPagador->text = Q(F::EnderecoSacado(t.Sacado()));
    k.cpfCnpj->text = Q(F::FormatarCPFCNPJ(t.Sacado().CNPJCPF));
    k.beneficiarioFinal->text = Q(F::LinhaAvalista(t.Sacado()));
    k.enderecoBeneficiarioFinal->text = Q(F::EnderecoAvalista(t.Sacado()));
  };
}

}  // namespace boleto
