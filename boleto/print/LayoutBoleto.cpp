// The standard A4 slip and its variants: delivery receipts, PIX block on top, the
// payer's receipt and the compensation part, one title per page.
#include "boleto/print/Caixas.h"
#include "boleto/print/RUDaBoletoFCFortes.h"
#include "boleto/print/RUDaBoletoFCFortesFr.h"

namespace boleto {

namespace {

using L = TRUDaBolLayOut;
using F = TRUDaBoletoFCFortesFr;
constexpr double kLargura = 203.2;  // 768 report pixels

// Empty fields keep their separators: without a complement, the text has two spaces after the
// dash.
std::string enderecoCedenteEntrega(const TRUDaCedente& c) {
  return c.Logradouro + " " + c.NumeroRes + " - " + c.Complemento + " " + c.Bairro + ", " + c.Cidade + " / " + c.UF +
         " - " + c.CEP;
}

// The boxes the receipt and the compensation part share, filled for one title.
void preencherFicha(F& fr, Ficha& f, TRUDaTitulo& t) {
  // Leaves out the top row's digitable line, the barcode and the QR code, which differ between the
  // two callers. The receipt has no barcode at all, so its pointer is null and must not be touched
  // here.
  const TRUDaCedente& c = fr.Boleto().Cedente();
  f.topo.logo->image = fr.LogoBanco();
  f.topo.codigoBanco->text = Q(fr.CodigoBanco());
  f.localPagamento->text = Q(t.LocalPagamento());
  f.vencimento->text = Q(F::Vencimento(t));
  f.beneficiario->text = Q(fr.LinhaCedente());
  f.enderecoBeneficiario->text = Q(fr.EnderecoCedenteFone());
  f.agenciaCodigo->text = Q(fr.CodigoCedente(t));
  f.dataDocumento->text = Q(F::Data(t.DataDocumento));
  f.numeroDocumento->text = Q(t.NumeroDocumento);
  f.especieDoc->text = Q(t.EspecieDoc);
  f.aceite->text = Q(fr.FrontEnd().TextoAceiteTitulo(t));
  f.dataProcessamento->text = Q(F::DataProcessamento(t));
  f.nossoNumero->text = Q(fr.NossoNumero(t));
  f.usoBanco->text = Q(t.Adicionais().UsoBanco);
  f.carteira->text = Q(fr.Carteira(t));
  f.especie->text = Q(F::Especie(t));
  f.valorDocumento->text = Q(F::MoedaPositiva(t.ValorDocumento()));
  f.cip->text = Q(fr.Boleto().Banco().CIP);
  f.pagador->text = Q(t.Sacado().NomeSacado);
  f.enderecoPagador->text = Q(F::EnderecoSacado(t.Sacado()));
  f.cpfCnpj->text = Q(F::FormatarCPFCNPJ(t.Sacado().CNPJCPF));
  f.beneficiarioFinal->text = Q(F::LinhaAvalista(t.Sacado()));
  f.enderecoBeneficiarioFinal->text = Q(F::EnderecoAvalista(t.Sacado()));
  // Reads the list held by fr, not by the title, so both callers run PreencherMensagens(t) before
  // they call this function.
  f.instrucoes->text = Q(F::Linhas(fr.ListaMensagens));
}

}  // namespace

// Builds all five bands whatever the layout, then shows at most one of the first three, since
// LayOut holds a single value. With a top block the bands add up to 54 + 112.5 + 110 = 276.5 mm of
// the 297 mm page; without it they take 222.5 mm, which still leaves no room for the next title's
// receipt. The handlers hold fr by reference, so it must outlive the printing of r.
void MontarLayoutBoleto(F& fr, report::Report& r) {
  r.page = report::PageSetup::a4();
  // Read once while building. A later change of LayOut does not alter the visible bands until the
  // layout is built again.
  const L layout = fr.FrontEnd().LayOut;

  // Delivery receipt, second model.
  {
    report::Band& b = NovaBanda(r, 54);
    b.visible = layout == L::lPadraoEntrega2;
    Desenho d{b};
    Desenho::Cabecalho topo = d.cabecalho(0, 0, kLargura);
    d.texto(62, 10, 60, 5, QStringLiteral("Comprovante de Entrega"), 10, true);
    // The box supplies only the frame and caption here. Its own value label stays empty, and the
    // memo over it holds two lines, name and address.
    d.caixa(0, 15, 120, 9, QStringLiteral("Beneficiário"));
    report::Label& benef = d.memo(0.8, 17.6, 118, 6.4, 6);
    d.caixa(0, 24, 120, 9, QStringLiteral("Pagador"));
    report::Label& pag = d.memo(0.8, 26.6, 118, 6.4, 6);
    report::Label& venc = d.caixa(120, 15, 41.6, 6, QStringLiteral("Vencimento"));
    report::Label& nn = d.caixa(161.6, 15, 41.6, 6, QStringLiteral("Nosso Número"));
    report::Label& valor = d.caixa(120, 21, 41.6, 6, QStringLiteral("Valor do Documento"));
    report::Label& dataDoc = d.caixa(161.6, 21, 41.6, 6, QStringLiteral("Data do Documento"));
    report::Label& numDoc = d.caixa(120, 27, 41.6, 6, QStringLiteral("Número do Documento"));
    d.caixa(161.6, 27, 41.6, 6, QStringLiteral("Espécie")).text = QStringLiteral("R$");
    report::Label& ag = d.caixa(120, 33, 41.6, 6, QStringLiteral("Agencia / Codigo Beneficiário"));
    report::Label& proc = d.caixa(161.6, 33, 41.6, 6, QStringLiteral("Data do Processamento"));
    MotivosNaoEntrega(d, 0, 34, QStringLiteral("Motivo de nao entrega. (Para uso da empresa entregadora)"));
    d.texto(120, 40, 83, 3.5, QStringLiteral("Recebemos o Titulo com as características acima"), 6);
    d.texto(120, 45, 40, 3.5, QStringLiteral("Data"), 6);
    d.texto(161, 45, 40, 3.5, QStringLiteral("Assinatura"), 6);
    d.texto(120, 48, 40, 3.5, QStringLiteral("Data"), 6);
    d.texto(161, 48, 40, 3.5, QStringLiteral("Assinatura"), 6);
    d.linhaCorte(52.5, kLargura);
    // The handler runs after this function has returned. Capturing topo by copy is necessary
    // because it is a local struct of pointers, while the captured references lead straight to the
    // band's own elements.
    b.beforePrint = [&fr, topo, &benef, &pag, &venc, &nn, &valor, &dataDoc, &numDoc, &ag, &proc](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      const TRUDaCedente& c = fr.Boleto().Cedente();
      topo.logo->image = fr.LogoBanco();
      topo.codigoBanco->text = Q(fr.CodigoBanco());
      topo.linha->text = Q(fr.LinhaDigitavel(t));
      benef.text = Q(fr.LinhaCedente() + "\n" + enderecoCedenteEntrega(c));
      // Chosen by the number of characters, so it expects bare digits: 11 give CPF and 14 give
      // CNPJ. An empty number also gets the CPF label.
      const std::string rotulo = t.Sacado().CNPJCPF.size() < 12 ? "CPF: " : "CNPJ: ";
      // The line break puts the address on the memo's second line, under the name and number.
      pag.text = Q(t.Sacado().NomeSacado + " - " + rotulo + F::FormatarCPFCNPJ(t.Sacado().CNPJCPF) + "\n" +
                   F::EnderecoSacado(t.Sacado()));
      venc.text = Q(F::Data(t.Vencimento()));
      nn.text = Q(fr.NossoNumero(t));
      valor.text = Q(F::Moeda(t.ValorDocumento()));
      dataDoc.text = Q(F::Data(t.DataDocumento));
      numDoc.text = Q(t.NumeroDocumento);
      ag.text = Q(fr.CodigoCedente(t));
      proc.text = Q(F::DataProcessamento(t));
    };
  }

  // PIX block.
  {
    report::Band& b = NovaBanda(r, 54);
    // The compensation part tests the same layout value and hides its own QR code, so the two
    // conditions must change together.
    b.visible = layout == L::lPadraoPIX;
    Desenho d{b};
    report::Label& nome = d.texto(0, 2, 140, 5, {}, 10, true);
    report::Label& doc = d.texto(0, 7, 140, 4, {}, 8);
    report::Label& end = d.memo(0, 11, 140, 8, 7);
    report::Label& valor = d.caixa(150, 2, 53.2, 8, QStringLiteral("Valor do Documento"), 10,
                                   Qt::AlignRight | Qt::AlignVCenter, true);
    d.texto(0, 20, 140, 6, QStringLiteral("Pague esta cobrança com PIX"), 11, true);
    report::Label& copia = d.memo(0, 27, 150, 20, 7);
    copia.name = "txtPixCopiaCola";
    report::Barcode& qr = d.qrCode(160, 12, 38);
    d.linhaCorte(52.5, kLargura);
    b.beforePrint = [&fr, &nome, &doc, &end, &valor, &copia, &qr](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      const TRUDaCedente& c = fr.Boleto().Cedente();
      // Converted to QString before upper-casing, because toUpper there also handles accented
      // letters, which a byte-wise change on the std::string would miss.
      nome.text = Q(c.Nome).toUpper();
      doc.text = Q(c.CNPJCPF());
      end.text = Q(c.Logradouro + " " + c.NumeroRes + " " + c.Complemento + "  CEP: " + c.CEP + ",  " + c.Bairro +
                   ", " + c.Cidade + " " + c.UF);
      valor.text = Q("R$ " + F::Moeda(t.ValorDocumento()));
      // Set to true or false for every title, so one title without a PIX text does not hide the
      // text of the next.
      copia.visible = !t.QrCode().emv.empty();
      copia.text = Q(t.QrCode().emv);
      F::DesenharQRCodePix(qr, t);
    };
  }

  // Delivery receipt.
  {
    report::Band& b = NovaBanda(r, 54);
    b.visible = layout == L::lPadraoEntrega;
    Desenho d{b};
    // The narrower row leaves a 60 mm label for the digitable line. This receipt never fills it,
    // and its heading is drawn in the same place.
    Desenho::Cabecalho topo = d.cabecalho(0, 0, 120);
    d.texto(62, 1, 58, 8, QStringLiteral("Comprovante de Entrega"), 10, true);
    report::Image& logoEmp = d.imagem(165, 0, 38, 14);
    report::Label& benef = d.caixa(0, 10, 120, 6, QStringLiteral("Beneficiário"), 7);
    report::Label& ag = d.caixa(120, 15, 41.6, 6, QStringLiteral("Agencia / Codigo Beneficiário"));
    report::Label& pag = d.caixa(0, 16, 120, 6, QStringLiteral("Pagador"), 7);
    report::Label& nn = d.caixa(161.6, 15, 41.6, 6, QStringLiteral("Nosso Número"));
    report::Label& venc = d.caixa(120, 21, 41.6, 6, QStringLiteral("Vencimento"));
    report::Label& numDoc = d.caixa(161.6, 21, 41.6, 6, QStringLiteral("Número do Documento"));
    d.caixa(120, 27, 41.6, 6, QStringLiteral("Espécie")).text = QStringLiteral("R$");
    report::Label& valor = d.caixa(161.6, 27, 41.6, 6, QStringLiteral("Valor do Documento"));
    report::Label& local = d.caixa(0, 22, 120, 6, QStringLiteral("Local de Pagamento"), 6);
    report::Label& proc = d.caixa(120, 33, 41.6, 6, QStringLiteral("Data do Processamento"));
    MotivosNaoEntrega(d, 0, 30, QStringLiteral("Motivo de nao entrega. (Para uso da empresa entregadora)"));
    d.texto(0, 46, 100, 3.5, QStringLiteral("Recebemos o Titulo com as características acima"), 6);
    d.texto(120, 42, 40, 3.5, QStringLiteral("Data"), 6);
    d.texto(161, 42, 40, 3.5, QStringLiteral("Assinatura"), 6);
    d.texto(120, 47, 40, 3.5, QStringLiteral("Data"), 6);
    d.texto(161, 47, 40, 3.5, QStringLiteral("Assinatura"), 6);
    d.linhaCorte(52.5, kLargura);
    // Only topo is copied, as in the other delivery receipt, for the same reason of lifetime.
    // Every field that depends on the title is assigned on each run, since the labels keep the
    // previous title's text.
    b.beforePrint = [&fr, topo, &logoEmp, &benef, &ag, &pag, &nn, &venc, &numDoc, &valor, &local, &proc](report::Band&,
                                                                                                      bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      topo.logo->image = fr.LogoBanco();
      topo.codigoBanco->text = Q(fr.CodigoBanco());
      logoEmp.image = F::LogoEmpresa(t);
      benef.text = Q(fr.LinhaCedente());
      ag.text = Q(fr.CodigoCedente(t));
      pag.text = Q(t.Sacado().NomeSacado);
      nn.text = Q(fr.NossoNumero(t));
      venc.text = Q(F::Data(t.Vencimento()));
      numDoc.text = Q(t.NumeroDocumento);
      valor.text = Q(F::Moeda(t.ValorDocumento()));
      local.text = Q(t.LocalPagamento());
      proc.text = Q(F::DataProcessamento(t));
    };
  }

  // Payer's receipt.
  {
    report::Band& b = NovaBanda(r, 112.5);
    Desenho d{b};
    OpcoesFicha o;
    // Without the barcode and with 25 mm of instructions the grid takes 62 + 25 + 4 = 91 mm, which
    // leaves room below it for the bank's guidance and the cut line at 111.5 mm.
    o.codigoBarras = false;
    o.alturaInstrucoes = 25;
    o.autenticacao = QStringLiteral("Autenticação Mecânica");
    // Held in a shared pointer so that the handler can keep the set of box pointers after this
    // function returns. A reference to a local Ficha would dangle by the time the band prints.
    auto f = std::make_shared<Ficha>(MontarFicha(d, o));
    ValidarCIP(*f, false);
    f->qr->visible = false;  // the QR code prints on the compensation part
    // The offset of the grid is zero here, so its height is also the position where the next
    // elements start.
    const double y = f->altura;
    report::Line& barra = b.addHLine(y + 1, 20, kLargura - 20, 0.4);
    report::Label& orient = d.memo(20, y + 1.5, kLargura - 40, 6, 6);
    orient.align = Qt::AlignHCenter | Qt::AlignTop;
    report::Label& sh = d.texto(0, y + 1.5, 40, 3, {}, 5);
    sh.name = "txtSwHouse";
    d.linhaCorte(111.5, kLargura);
    b.beforePrint = [&fr, f, &barra, &orient, &sh](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      // Must come before preencherFicha, which copies the message list into the instructions box.
      fr.PreencherMensagens(t);
      preencherFicha(fr, *f, t);
      // The top row carries a heading on the receipt. The digitable line itself goes only on the
      // compensation part.
      f->topo.linha->text = QStringLiteral("Recibo do Pagador");
      orient.text = Q(fr.Orientacoes());
      // The rule is hidden when the bank has no guidance text, so that no bar is left over an
      // empty space.
      barra.visible = !fr.Banco().OrientacoesBanco.empty();
      sh.text = Q(fr.FrontEnd().SoftwareHouse);
    };
  }

  // Compensation part.
  {
    report::Band& b = NovaBanda(r, 110);
    Desenho d{b};
    // The default options give a grid of exactly 110 mm, the height of this band. A taller row in
    // MontarFicha needs a taller band here.
    auto f = std::make_shared<Ficha>(MontarFicha(d, OpcoesFicha{}));
    // Asked once while building, so the answer holds for all titles of the report.
    ValidarCIP(*f, fr.CIPVisivel());
    const bool qrAqui = layout != L::lPadraoPIX;
    b.beforePrint = [&fr, f, qrAqui](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      // Run again although the receipt already did it, so this band does not depend on what an
      // earlier band left in the list.
      fr.PreencherMensagens(t);
      preencherFicha(fr, *f, t);
      // The pointer is set because the default options ask for a barcode.
      f->codigoBarras->data = fr.CodigoBarras(t);
      f->topo.linha->text = Q(fr.LinhaDigitavel(t));
      if (qrAqui) F::DesenharQRCodePix(*f->qr, t);
      else f->qr->visible = false;
    };
  }
}

}  // namespace boleto
