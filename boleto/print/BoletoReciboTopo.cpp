// The payer's receipt with delivery boxes above the compensation part, two per A4 page.
#include "boleto/print/Caixas.h"
#include "boleto/print/RUDaBoletoFCFortes.h"
#include "boleto/print/RUDaBoletoFCFortesFr.h"
#include "platform/rtl/format.h"

namespace boleto {

using F = TRUDaBoletoFCFortesFr;

// Places the receipt in the top 50 mm and the compensation part below it, then leaves a
// beforePrint handler that fills both from the current title at each printing. `fr` is captured by
// reference and must live as long as the report can print.
void MontarBoletoReciboTopo(F& fr, report::Report& r) {
  r.page = report::PageSetup::a4();
  // 768 pixels at 96 per inch, the full width of the slip.
  constexpr double W = 203.2;
  report::Band& b = NovaBanda(r, 137.3);  // 768 x 519 report pixels
  Desenho d{b};
  Desenho::Cabecalho topo = d.cabecalho(0, 0, W);
  d.texto(0, 9, 60, 4, QStringLiteral("Recibo do pagador"), 8, true);
  report::Label& benef = d.caixa(0, 13, 120, 6, QStringLiteral("Beneficiário"), 7);
  // Columns meet at 120 mm, and 120 + 83.2 gives W; the row with the due date splits the left 120
  // into 30, 40, 20 and 30. A change to one width has to be made up in its neighbours.
  report::Label& ag = d.caixa(120, 13, 83.2, 6, QStringLiteral("Agencia / Codigo Beneficiário"));
  report::Label& pag = d.caixa(0, 19, 120, 6, QStringLiteral("Pagador"), 7);
  report::Label& nn = d.caixa(120, 19, 83.2, 6, QStringLiteral("Nosso Número"));
  report::Label& venc = d.caixa(0, 25, 30, 6, QStringLiteral("Vencimento"));
  report::Label& numDoc = d.caixa(30, 25, 40, 6, QStringLiteral("Número do Documento"));
  report::Label& esp = d.caixa(70, 25, 20, 6, QStringLiteral("Espécie"));
  report::Label& valor = d.caixa(90, 25, 30, 6, QStringLiteral("Valor do Documento"));
  d.caixa(120, 25, 83.2, 6, QStringLiteral("Para uso do banco"));
  MotivosNaoEntrega(d, 0, 32, QStringLiteral("Motivo de não entrega. (Para uso da empresa entregadora)"));
  d.texto(120, 32, 83, 3.5, QStringLiteral("Recebemos o Título / Ausente"), 6);
  d.texto(120, 35.5, 83, 3.5, QStringLiteral("com as caracteristícas acima"), 6);
  d.texto(120, 40, 40, 3.5, QStringLiteral("Data"), 6);
  d.texto(161, 40, 40, 3.5, QStringLiteral("Assinatura"), 6);
  report::Label& orient = d.memo(0, 45, W, 3, 5);
  orient.align = Qt::AlignHCenter | Qt::AlignTop;
  report::Label& sh = d.texto(0, 48, 60, 2, {}, 4);
  // The cut line at 50 mm falls between the receipt, whose last text ends there, and the
  // compensation part, which starts at 51.
  d.linhaCorte(50, W);

  OpcoesFicha o;
  o.y = 51;
  o.alturaInstrucoes = 22;
  o.rotuloInstrucoes =
      QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)");
  // Shared with the handler, which runs after this function returns and keeps the Ficha alive
  // through its own copy.
  auto f = std::make_shared<Ficha>(MontarFicha(d, o));
  ValidarCIP(*f, fr.CIPVisivel());
  f->enderecoBeneficiario->font.setPointSize(7);
  // Hidden because the handler writes a single text for the final beneficiary and never fills this
  // label.
  f->enderecoBeneficiarioFinal->visible = false;

  // `topo` is a local holding pointers to the header's items, so it is captured by value; a
  // reference to it would dangle once the function returns. The labels are references to objects
  // of the report and can be captured as such.
  b.beforePrint = [&fr, f, topo, &benef, &ag, &pag, &nn, &venc, &numDoc, &esp, &valor, &orient, &sh](report::Band&,
                                                                                                  bool&) {
    TRUDaTitulo& t = fr.GetTitulo();
    const TRUDaCedente& c = fr.Boleto().Cedente();
    // Runs before ListaMensagens is turned into the instruction text below, so that the text
    // belongs to this title.
    fr.PreencherMensagens(t);
    const QImage logo = fr.LogoBanco();
    const QString linha = Q(fr.LinhaDigitavel(t));
    topo.logo->image = logo;
    topo.codigoBanco->text = Q(fr.CodigoBanco());
    topo.linha->text = linha;
    benef.text = Q(fr.LinhaCedente());
    ag.text = Q(fr.CodigoCedente(t));
    pag.text = Q(t.Sacado().NomeSacado);
    nn.text = Q(fr.NossoNumero(t));
    venc.text = Q(F::Data(t.Vencimento()));
    numDoc.text = Q(t.NumeroDocumento);
    esp.text = Q(t.EspecieDoc);
    valor.text = Q(F::Moeda(t.ValorDocumento()));
    orient.text = Q(fr.Orientacoes());
    sh.text = Q(fr.FrontEnd().SoftwareHouse);

    Ficha& k = *f;
    k.topo.logo->image = logo;
    // From here on several fields copy the receipt's labels instead of asking again, which keeps
    // both halves equal but requires the receipt to be filled first.
    k.topo.codigoBanco->text = topo.codigoBanco->text;
    k.topo.linha->text = linha;
    k.codigoBarras->data = fr.CodigoBarras(t);
    k.localPagamento->text = Q(t.LocalPagamento());
    k.vencimento->text = venc.text;
    k.beneficiario->text = benef.text;
    k.enderecoBeneficiario->text = Q(c.Logradouro + " " + c.NumeroRes + " " + c.Complemento + " " + c.Bairro + " " +
                                     c.Cidade + " " + c.UF + " " + c.CEP);
    k.agenciaCodigo->text = ag.text;
    k.dataDocumento->text = Q(F::Data(t.DataDocumento));
    k.numeroDocumento->text = numDoc.text;
    k.especieDoc->text = esp.text;
    k.aceite->text = Q(fr.FrontEnd().TextoAceiteTitulo(t));
    // Formats the title's field directly, whereas the booklet goes through F::DataProcessamento,
    // so the two slips need not treat this date alike.
    k.dataProcessamento->text = Q(F::Data(t.DataProcessamento));
    k.nossoNumero->text = nn.text;
    k.usoBanco->text = Q(t.Adicionais().UsoBanco);
    k.cip->text = Q(fr.Boleto().Banco().CIP);
    std::string carteira = t.Carteira();
    // For bank 1 the modality follows the carteira as a number, losing its leading zeros: "17"
    // with "019" prints "17/19". A modality that is not a number prints as "/0", and a blank one
    // adds nothing.
    if (fr.Boleto().Banco().Numero() == 1 && !Trim(c.Modalidade).empty())
      carteira += "/" + std::to_string(rtl::StrToIntDef(Trim(c.Modalidade), 0));
    k.carteira->text = Q(carteira);
    k.especie->text = Q(F::Especie(t));
    // Quantity and unit value are left blank on this slip; only the document's amount is printed.
    k.quantidade->text.clear();
    k.valor->text.clear();
    k.valorDocumento->text = valor.text;
    k.instrucoes->text = Q(F::Linhas(fr.ListaMensagens));
    F::DesenharQRCodePix(*k.qr, t);
    const TRUDaSacado& s = t.Sacado();
    k.pagador->text = Q(s.NomeSacado);
    // The line break puts the street and district on the first line and the CEP, city and state on
    // the second.
    k.enderecoPagador->text =
        Q(s.Logradouro + " " + s.Numero + " " + s.Complemento + " " + s.Bairro + "\n" + s.CEP + " " + s.Cidade + " " + s.UF);
    k.cpfCnpj->text = Q(F::FormatarCPFCNPJ(s.CNPJCPF));
    k.beneficiarioFinal->text = Q(s.Avalista());
  };
  // It has no handler and prints nothing of the title. Two slips with their spacers take 2 x
  // (137.3 + 4.2) = 283 mm, within the 297 mm of A4, so a taller slip must keep that sum in view.
  NovaBanda(r, 4.2);  // the 16-pixel spacer between the two slips of a page
}

}  // namespace boleto
