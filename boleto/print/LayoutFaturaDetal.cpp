// The detailed invoice: an invoice header with the title's detail text above the
// payer's receipt and the compensation part, and an optional mailing back page.
#include "boleto/print/Caixas.h"
#include "boleto/print/RUDaBoletoFCFortes.h"
#include "boleto/print/RUDaBoletoFCFortesFr.h"

namespace boleto {

using F = TRUDaBoletoFCFortesFr;

namespace {
constexpr double W = 203.2;
// Goes by the kind of person and not by the length of the number. Any value other than pJuridica
// gives the CPF label.
std::string rotuloPagador(const TRUDaSacado& s) { return s.Pessoa == TRUDaPessoa::pJuridica ? "CNPJ: " : "CPF: "; }
}  // namespace

// Creates the bands in print order: header, detail text, receipt, compensation part and back page.
// The drawing happens once, and each band's handler reads the current title from fr, which must
// therefore outlive the report's printing.
void MontarLayoutFaturaDetal(F& fr, report::Report& r) {
  r.page = report::PageSetup::a4();
  // Invoice header.
  report::Band& cab = NovaBanda(r, 48);
  // The header's handler has to switch a band that does not exist yet, as creating it earlier
  // would also print it earlier. Both sides share this slot: the handler keeps a copy of the
  // shared pointer, and the band's address is stored at the end of the function, before any
  // printing.
  auto verso = std::make_shared<report::Band*>(nullptr);  // the back page, built last
  {
    Desenho d{cab};
    report::Image& logo = d.imagem(0, 0, 45, 20);
    report::Label& benef = d.texto(50, 0, 153, 5, {}, 9, true);
    report::Label& end1 = d.texto(50, 5, 153, 4, {}, 8);
    report::Label& end2 = d.texto(50, 9, 153, 4, {}, 8);
    // The widths of each row must add up to the slip's 203.2 mm: 50 + 50 + 50 + 53.2 here and 100
    // + 103.2 in the next row.
    report::Label& dataDoc = d.caixa(0, 22, 50, 8, QStringLiteral("Data do Documento"));
    report::Label& comp = d.caixa(50, 22, 50, 8, QStringLiteral("Competência"));
    report::Label& valor = d.caixa(100, 22, 50, 8, QStringLiteral("Valor do Documento"), 9, Qt::AlignLeft | Qt::AlignVCenter, true);
    report::Label& venc = d.caixa(150, 22, 53.2, 8, QStringLiteral("Vencimento"), 9, Qt::AlignLeft | Qt::AlignVCenter, true);
    report::Label& numDoc = d.caixa(0, 30, 100, 8, QStringLiteral("Número do Documento"));
    report::Label& baixa = d.caixa(100, 30, 103.2, 8, QStringLiteral("Código de Baixa"));
    // Gives only the frame and caption. Three separate texts replace its value, the last ending at
    // 47.9 mm, just inside the 48 mm band.
    d.caixa(0, 38, W, 10, QStringLiteral("Pagador"));
    report::Label& pag = d.texto(0.8, 40.6, 150, 3, {}, 8, true);
    report::Label& pag1 = d.texto(0.8, 43.4, 150, 2.3, {}, 6);
    report::Label& pag2 = d.texto(0.8, 45.6, 150, 2.3, {}, 6);
    // Besides filling the header, this handler decides whether the title gets a back page. It can
    // do so because the header prints before that page, and it assigns the flag for every title,
    // so one title's choice does not carry over to the next.
    cab.beforePrint = [&fr, &logo, &benef, &end1, &end2, &dataDoc, &comp, &valor, &venc, &numDoc, &baixa, &pag, &pag1,
                       &pag2, verso](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      const TRUDaCedente& c = fr.Boleto().Cedente();
      const TRUDaSacado& s = t.Sacado();
      logo.image = F::LogoEmpresa(t);
      benef.text = Q(fr.LinhaCedente());
      end1.text = Q(c.Logradouro + " " + c.NumeroRes + c.Complemento);
      end2.text = Q("CEP: " + c.CEP + ", " + c.Bairro + ", " + c.Cidade + " - " + c.UF);
      dataDoc.text = Q(F::Data(t.DataDocumento));
      comp.text = Q(t.Adicionais().Competencia);
      valor.text = Q("R$ " + F::Moeda(t.ValorDocumento()));
      venc.text = Q(F::Data(t.Vencimento()));
      numDoc.text = Q(t.NumeroDocumento);
      // The write-off code printed here is the same number that the other parts show as Nosso
      // Número.
      baixa.text = Q(fr.NossoNumero(t));
      pag.text = Q(s.NomeSacado);
      pag1.text = Q(s.Logradouro + " " + s.Numero + s.Complemento);
      pag2.text = Q("CEP: " + s.CEP + ", " + s.Bairro + ", " + s.Cidade + " - " + s.UF);
      (*verso)->visible = t.Adicionais().Verso;
    };
  }
  // Detail text.
  {
    // The front bands add up to 48 + 55 + 42 + 110 = 255 mm. That leaves 42 mm of the A4 page,
    // less than the 48 mm header of the next title. Lowering this height by 6 mm or more could let
    // that header start on the same page.
    report::Band& b = NovaBanda(r, 55);  // with the rest, no room for a second title
    Desenho d{b};
    d.texto(0, 1, 100, 4, QStringLiteral("Detalhamento do Boleto:"), 8, true);
    report::Label& det = d.memo(0, 5, W, 49, 8);
    det.name = "mDetalhamento";
    b.beforePrint = [&fr, &det](report::Band&, bool&) { det.text = Q(F::Linhas(fr.GetTitulo().Adicionais().Detalhamento)); };
  }
  // Payer's receipt.
  {
    // Too low for MontarFicha, whose fixed rows alone need 66 mm without a barcode, so the boxes
    // are placed one by one. A change to the shared grid does not reach this receipt.
    report::Band& b = NovaBanda(r, 42);
    Desenho d{b};
    Desenho::Cabecalho topo = d.cabecalho(0, 0, W);
    report::Label& local = d.caixa(0, 10, 153.2, 7, QStringLiteral("Local de Pagamento"), 7);
    report::Label& venc = d.caixa(153.2, 10, 50, 7, QStringLiteral("Vencimento"), 9, Qt::AlignRight | Qt::AlignVCenter, true);
    d.caixa(0, 17, 153.2, 9, QStringLiteral("Beneficiário"));
    report::Label& benef = d.texto(0.8, 19.6, 151, 3, {}, 7);
    report::Label& endBenef = d.texto(0.8, 22.6, 151, 3, {}, 9);
    report::Label& ag = d.caixa(153.2, 17, 50, 9, QStringLiteral("Agencia / Codigo Beneficiário"));
    report::Label& dataDoc = d.caixa(0, 26, 38, 7, QStringLiteral("Data do Documento"));
    report::Label& numDoc = d.caixa(38, 26, 45, 7, QStringLiteral("Número do Documento"));
    report::Label& esp = d.caixa(83, 26, 35, 7, QStringLiteral("Espécie Doc."));
    report::Label& cart = d.caixa(118, 26, 35.2, 7, QStringLiteral("Carteira"));
    report::Label& nn = d.caixa(153.2, 26, 50, 7, QStringLiteral("Nosso Número"));
    d.caixa(0, 33, 153.2, 7, QStringLiteral("Pagador"));
    report::Label& pag = d.texto(0.8, 35.6, 151, 2.2, {}, 6, true);
    report::Label& endPag = d.texto(0.8, 37.8, 151, 2.2, {}, 6);
    report::Label& valor = d.caixa(153.2, 33, 50, 7, QStringLiteral("Valor do Documento"), 9, Qt::AlignRight | Qt::AlignVCenter, true);
    d.texto(120, 40, 83, 2, QStringLiteral("Autenticação Mecânica"), 5, false, Qt::AlignRight | Qt::AlignVCenter);
    report::Label& sh = d.texto(0, 40, 80, 2, {}, 4);
    d.linhaCorte(41.5, W);
    // Copies topo, a local struct of pointers; the labels are references to elements of the band
    // and stay usable after the function returns.
    b.beforePrint = [&fr, topo, &local, &venc, &benef, &endBenef, &ag, &dataDoc, &numDoc, &esp, &cart, &nn, &pag, &endPag,
                     &valor, &sh](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      const TRUDaCedente& c = fr.Boleto().Cedente();
      const TRUDaSacado& s = t.Sacado();
      fr.PreencherMensagens(t);
      topo.logo->image = fr.LogoBanco();
      topo.codigoBanco->text = Q(fr.CodigoBanco());
      topo.linha->text = QStringLiteral("Recibo do Pagador");
      local.text = Q(t.LocalPagamento());
      venc.text = Q(F::Vencimento(t));
      benef.text = Q(fr.LinhaCedente());
      const std::string end = c.Logradouro + " " + c.NumeroRes + " " + c.Complemento + "  CEP: " + c.CEP + ",  " +
                              c.Bairro + ", " + c.Cidade + " " + c.UF;
      endBenef.text = Q(end);
      // An address of up to 73 characters prints at 9 points, a longer one at 8. The length is
      // taken from the QString because the std::string counts UTF-8 bytes, where an accented
      // letter counts twice. Both sizes are set explicitly, so a long address does not shrink the
      // next title's.
      endBenef.font.setPointSize(QString::fromStdString(end).size() <= 73 ? 9 : 8);
      ag.text = Q(fr.CodigoCedente(t));
      dataDoc.text = Q(F::Data(t.DataDocumento));
      numDoc.text = Q(t.NumeroDocumento);
      esp.text = Q(t.EspecieDoc);
      // Takes the value from the title itself, as the compensation part of this layout does, while
      // the standard slip asks fr.Carteira(t).
      cart.text = Q(t.Carteira());
      nn.text = Q(fr.NossoNumero(t));
      pag.text = Q(s.NomeSacado + "  " + rotuloPagador(s) + F::FormatarCPFCNPJ(s.CNPJCPF));
      endPag.text = Q(s.Logradouro + " " + s.Numero + s.Complemento + "  CEP: " + s.CEP + ", " + s.Bairro + ", " +
                      s.Cidade + " " + s.UF);
      valor.text = Q(F::MoedaPositiva(t.ValorDocumento()));
      sh.text = Q(fr.FrontEnd().SoftwareHouse);
    };
  }
  // Compensation part.
  {
    report::Band& b = NovaBanda(r, 110);
    Desenho d{b};
    // Only two captions differ from the defaults, so the grid keeps its 110 mm and fills the band
    // exactly.
    OpcoesFicha o;
    o.rotuloAgencia = QStringLiteral("Agência / Código Cedente");
    o.rotuloInstrucoes = QStringLiteral("Instruções - Texto de responsabilidade do beneficiario.");
    auto f = std::make_shared<Ficha>(MontarFicha(d, o));
    // Decided once for the whole report while building, not title by title.
    ValidarCIP(*f, fr.CIPVisivel());
    // The handler below fills only the name of the final beneficiary, so the address label beside
    // it is switched off.
    f->enderecoBeneficiarioFinal->visible = false;
    b.beforePrint = [&fr, f](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      const TRUDaCedente& c = fr.Boleto().Cedente();
      const TRUDaSacado& s = t.Sacado();
      // Comes before the instructions are filled, since they are read from the list that fr holds.
      fr.PreencherMensagens(t);
      // Fills the grid on its own, because the standard slip's filling function is private to its
      // source file. A box added to Ficha has to be filled in each layout that should print it.
      Ficha& k = *f;
      k.topo.logo->image = fr.LogoBanco();
      k.topo.codigoBanco->text = Q(fr.CodigoBanco());
      k.topo.linha->text = Q(fr.LinhaDigitavel(t));
      k.codigoBarras->data = fr.CodigoBarras(t);
      k.localPagamento->text = Q(t.LocalPagamento());
      k.vencimento->text = Q(F::Vencimento(t));
      k.beneficiario->text = Q(fr.LinhaCedente());
      k.enderecoBeneficiario->text = Q(c.Logradouro + " " + c.NumeroRes + " " + c.Complemento + " CEP: " + c.CEP + ", " +
                                       c.Bairro + ", " + c.Cidade + " " + c.UF);
      k.agenciaCodigo->text = Q(fr.CodigoCedente(t));
      k.dataDocumento->text = Q(F::Data(t.DataDocumento));
      k.numeroDocumento->text = Q(t.NumeroDocumento);
      k.especieDoc->text = Q(t.EspecieDoc);
      k.aceite->text = Q(fr.FrontEnd().TextoAceiteTitulo(t));
      k.dataProcessamento->text = Q(F::DataProcessamento(t));
      k.nossoNumero->text = Q(fr.NossoNumero(t));
      k.usoBanco->text = Q(t.Adicionais().UsoBanco);
      k.cip->text = Q(fr.Boleto().Banco().CIP);
      k.carteira->text = Q(t.Carteira());
      k.especie->text = Q(F::Especie(t));
      k.valorDocumento->text = Q(F::MoedaPositiva(t.ValorDocumento()));
      k.instrucoes->text = Q(F::Linhas(fr.ListaMensagens));
      F::DesenharQRCodePix(*k.qr, t);
      k.pagador->text = Q(s.NomeSacado);
      // The line break works because this box is a memo: street on the first line, postal code and
      // city on the second.
      k.enderecoPagador->text = Q(s.Logradouro + " " + s.Numero + s.Complemento + "\nCEP: " + s.CEP + ", " + s.Bairro +
                                  ", " + s.Cidade + " " + s.UF);
      k.cpfCnpj->text = Q(F::FormatarCPFCNPJ(s.CNPJCPF));
      k.beneficiarioFinal->text = Q(s.Avalista());
    };
  }
  // Mailing back page: a full page of its own.
  {
    // With 255 mm already used on the front, 290 mm can only fit on a new page. The header's
    // handler has set this band's visibility before it is reached.
    report::Band& b = NovaBanda(r, 290);
    *verso = &b;
    Desenho d{b};
    // The logo and trade name are drawn twice, near the top and again from 150 mm.
    report::Image& logo1 = d.imagem(5, 5, 40, 20);
    report::Label& fant1 = d.texto(50, 10, 100, 6, {}, 11, true);
    report::Image& logo2 = d.imagem(5, 150, 40, 20);
    report::Label& fant2 = d.texto(50, 155, 100, 6, {}, 11, true);
    d.texto(110, 40, 90, 5, QStringLiteral("Para uso dos Correios"), 9, true);
    static const char* const motivos[] = {"Mudou-se", "Endereço insuficiente", "Não existe o nº indicado",
                                          "Desconhecido", "Recusado", "Não procurado", "Ausente", "Falecido",
                                          "Inf. escrita pelo porteiro / síndico"};
    // One reason per 5 mm: the ninth, i = 8, starts at 86 mm and ends at 91 mm, just above the
    // next text at 94 mm. A further reason would need the lines below moved down and the bound
    // raised.
    for (int i = 0; i < 9; ++i) d.texto(110, 46 + i * 5, 90, 5, QString::fromUtf8("[   ] ") + QString::fromUtf8(motivos[i]), 8);
    d.texto(110, 94, 90, 5, QStringLiteral("Reintegrado ao Serviço Postal em:"), 8);
    d.texto(110, 99, 40, 5, QStringLiteral("/     /"), 8);
    d.texto(150, 99, 50, 5, QStringLiteral("Responsável / Visto"), 8);
    report::Label& dest = d.memo(10, 190, 180, 30, 11);
    dest.name = "mDestinatario";
    d.texto(10, 230, 60, 5, QStringLiteral("Remetente"), 8, true);
    report::Label& rem = d.memo(10, 236, 180, 30, 9);
    rem.name = "mRemetente";
    b.beforePrint = [&fr, &logo1, &fant1, &logo2, &fant2, &dest, &rem](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      const TRUDaCedente& c = fr.Boleto().Cedente();
      const TRUDaSacado& s = t.Sacado();
      // The chained assignment calls LogoEmpresa once and gives both images the same result.
      logo1.image = logo2.image = F::LogoEmpresa(t);
      fant1.text = fant2.text = Q(c.FantasiaCedente);
      // Always five lines: name, street, district, city with state, postal code. An empty district
      // leaves a blank line instead of moving the rest up.
      dest.text = Q(s.NomeSacado + "\n" + s.Logradouro + "  " + s.Numero + "  " + s.Complemento + "\n" + s.Bairro + "\n" +
                    s.Cidade + " " + s.UF + "\n" + s.CEP);
      rem.text = Q(c.FantasiaCedente + "  " + c.Telefone + "\n" + c.Logradouro + " " + c.NumeroRes + " " + c.Complemento +
                   "\n" + c.Bairro + "\n" + c.Cidade + " " + c.UF + "\n" + c.CEP);
    };
  }
}

}  // namespace boleto
