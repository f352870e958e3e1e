// The prints of a saved sale: A4, itemised A4, half page, the receipt roll and the
// receipt-printer text, read back from their prepared pages and bytes.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "BaseDocumento.h"
#include "platform/devices/escpos.h"
#include <QImage>

#include "platform/report/document.h"
#include "platform/report/elements.h"
#include "platform/testing/testing.h"
#include "sales/CupomVenda.h"
#include "sales/FROrc1.h"
#include "sales/FRVenda.h"
#include "sales/GravaDocumento.h"
#include "platform/report/pdf.h"
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include "sales/GravaVenda.h"

using namespace vendas;

namespace {

// Every text of the prepared pages, in print order, one per line.
std::string textos(const report::Document& d) {
  std::string t;
  for (const auto& p : d.pages)
    for (const auto& b : p.bands)
      for (const auto& e : b.elements)
        if (!e->plainText().isEmpty()) t += e->plainText().toStdString() + "\n";
  return t;
}

bool tem(const std::string& t, const std::string& trecho) { return t.find(trecho) != std::string::npos; }

class ImpressaoVendaTest : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tempresa (Empresa, Rua, Numero, Bairro, Cidade, Estado, Telefone, Celular, Email, CNPJ, "
                "Cabecalho1, Rodape1) VALUES ('AUTO PECAS LTDA', 'RUA A', '10', 'CENTRO', 'SAO PAULO', 'SP', "
                "'1133334444', '11988887777', 'loja@pecas.com.br', '11222333000181', 'O MELHOR PRECO', 'VOLTE SEMPRE')");
    cli_ = cliente("ANA SOUZA");
    c().execute("UPDATE tcli SET Endereco = 'RUA B', Numero = '5', Bairro = 'MOOCA', Cidade = 'SAO PAULO', Estado = "
                "'SP', Telefone = '1122223333' WHERE Controle = :pC",
                {{"pC", cli_}});
    pneu_ = produto("PNEU 175/70", "200", "350", "10");
    oleo_ = produto("OLEO", "20", "40", "10");
    mo_ = produto("MAO DE OBRA", "0", "80", "0", "09 - SERVICOS");
    dinheiro_ = tipo("DINHEIRO", 1);
    cartao_ = tipo("CARTÃO", 3);
    opcoes_.impressao = agora_;
    opcoes_.modoOficina = true;
  }
  std::int64_t tipo(const char* nome, int copias) {
    return static_cast<std::int64_t>(c().execute("INSERT INTO ttipopagamento (Nome, QtdImprimeCupom) VALUES (:pN, :pQ)",
                                                 {{"pN", std::string(nome)}, {"pQ", std::int64_t{copias}}})
                                         .lastInsertId);
  }
  std::string venda(std::initializer_list<Linha> linhas, const std::string& obs = "") {
    Venda v;
    static_cast<Orcamento&>(v) = orcamento(cli_, {2026, 3, 2}, linhas);
    v.obs = obs;
    return GravaVenda(c(), v, false, agora_, "").numero;
  }
  void pagamento(const std::string& n, std::int64_t tipo, const char* valor, const char* troco) {
    c().execute("INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Valor, Troco) VALUES ('NC', :pN, :pT, :pV, "
                ":pTr)",
                {{"pN", n}, {"pT", tipo}, {"pV", std::string(valor)}, {"pTr", std::string(troco)}});
  }
  std::int64_t cli_ = 0, pneu_ = 0, oleo_ = 0, mo_ = 0, dinheiro_ = 0, cartao_ = 0;
  OpcoesImpressaoVenda opcoes_;
};

TEST_F(ImpressaoVendaTest, A4ComPagamentosParcelasERodapeDasCarcacas) {
  setConfig("IncrementaEstoqueSucata", "SIM");
  const auto carcaca = produto("CARCACA", "0", "0", "0");
  c().execute("INSERT INTO tprodutosuccar (ProdutoSucata, Tipo, Codigo, Qtd) VALUES (:pS, 'Produto', :pP, 1)",
              {{"pS", carcaca}, {"pP", std::to_string(pneu_)}});
  const std::string n = venda({{pneu_, "350,00", "4", "0"}, {oleo_, "40,00", "1", "0"}}, "ENTREGAR CEDO");
  c().execute("UPDATE titemvenda SET MovSucata = '1' WHERE NumMaterial = :pP", {{"pP", pneu_}});
  pagamento(n, dinheiro_, "40.00", "10.00");
  pagamento(n, cartao_, "1400.00", "0");
  for (const char* venc : {"2024-02-10", "2024-01-10"})
    c().execute("INSERT INTO tcontasr (DocOrigem, NumOrigem, Total, Vencimento) VALUES ('NC', :pN, 100, :pV)",
                {{"pN", n}, {"pV", std::string(venc)}});
  const auto e = LeEmpresaVenda(c());
  const std::string t = textos(ImprimeVenda(c(), "NC", n, e, opcoes_, FormaVenda::A4));
  for (const char* trecho :
       {"AUTO PECAS LTDA", "RUA A 10 - CENTRO", "SAO PAULO - SP (11)3333-4444 (11)9.8888-7777", "O MELHOR PRECO",
        "Listagem da Nota de Venda", "Doc: NC", "Número: 000001", "Vendedor: VENDEDOR", "Cliente:", "ANA SOUZA",
        "Endereço: RUA B 5", "Bairro: MOOCA - SAO PAULO - SP", "Placa:", "PNEU 175/70", "1.400,00", "ENTREGAR CEDO",
        "Sub. Total.: 1.440,00", "Total: 1.440,00", "VOLTE SEMPRE", "Imp: 02/03/2026 10:30:00",
        // The payments line keeps its last separator; the instalments by due date on one line.
        "DINHEIRO 40,00 | CARTÃO 1.400,00 | ", "Parcelamento: [100,00 para 10/01/2024] [100,00 para 10/02/2024]",
        "Assinatura resp. levou 3 carcaça(s)"})
    EXPECT_TRUE(tem(t, trecho)) << trecho << "\n" << t;

  // All casings left: no footer. Standard shop mode and the CPF/CNPJ: captions go, values stay.
  c().execute("UPDATE titemvenda SET MovSucata = '4' WHERE NumMaterial = :pP", {{"pP", pneu_}});
  c().execute("UPDATE tvenda SET Placa = 'ABC1234'");
  opcoes_.modoOficina = false;
  opcoes_.mostraCpfCnpj = true;
  const std::string t2 = textos(ImprimeVenda(c(), "NC", n, e, opcoes_, FormaVenda::A4));
  EXPECT_FALSE(tem(t2, "carcaça")) << t2;
  EXPECT_FALSE(tem(t2, "Placa:")) << t2;
  EXPECT_FALSE(tem(t2, "Cliente:")) << t2;
  EXPECT_TRUE(tem(t2, "ABC1234")) << t2;

  // The half page: the payments, the instalments with asterisks, no footer lines.
  const std::string m = textos(ImprimeVenda(c(), "NC", n, e, opcoes_, FormaVenda::MeiaFolha));
  EXPECT_TRUE(tem(m, "Detalhe Parcelamento: * 100,00 para 10/01/2024 * 100,00 para 10/02/2024")) << m;
  EXPECT_TRUE(tem(m, "Sub. Total: 1.440,00")) << m;
  EXPECT_FALSE(tem(m, "VOLTE SEMPRE")) << m;
}

// A word of a PDF page as the PDF reader places it (points from the page's top left).
struct Palavra {
  QString texto;
  double x0, y0, x1;
};

std::vector<Palavra> palavrasDoPdf(const report::Document& d) {
  testing_support::TempDir dir;
  const QString pdf = QString::fromStdString((dir / "doc.pdf").string());
  const QString caixas = QString::fromStdString((dir / "doc.html").string());
  report::writePdf(d, pdf);
  QProcess p;
  p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, caixas});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext: " << p.readAllStandardError().toStdString();
    return {};
  }
  std::vector<Palavra> r;
  static const QRegularExpression palavra(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  const QString html = QString::fromStdString(testing_support::readFile(dir / "doc.html"));
  for (auto it = palavra.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    QString t = m.captured(4);
    t.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    r.push_back({t, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
  }
  return r;
}

double sobreposicao(const Palavra& a, const Palavra& b) { return std::min(a.x1, b.x1) - std::max(a.x0, b.x0); }

// On the first page of each A4 print of a quote or a sale, every value of an item row
// stands under its own column header: of the headers on the header line, its own is the
// one its text overlaps most (read from the PDF as a reader places the words).
TEST_F(ImpressaoVendaTest, CadaValorDoItemFicaSobOSeuCabecalhoNoPdf) {
  ASSERT_NE(std::to_string(pneu_), "3");  // the code is not mistaken for the quantity
  const std::string n = venda({{pneu_, "350,00", "3", "9,00"}, {mo_, "80,00", "1", "0"}});
  Orcamento orc = orcamento(cli_, {2026, 3, 2}, {{pneu_, "350,00", "3", "9,00"}, {mo_, "80,00", "1", "0"}});
  const std::string o = GravaOrcamento(c(), orc, false, agora_);
  const auto ev = LeEmpresaVenda(c());
  const auto eo = EmpresaImpressaoDe(ev);
  struct Caso {
    const char* nome;
    report::Document doc;
  } casos[] = {
      {"venda A4", ImprimeVenda(c(), "NC", n, ev, opcoes_, FormaVenda::A4)},
      {"venda A4 por seções", ImprimeVenda(c(), "NC", n, ev, opcoes_, FormaVenda::Itens)},
      {"venda meia folha", ImprimeVenda(c(), "NC", n, ev, opcoes_, FormaVenda::MeiaFolha)},
      {"orçamento A4", ImprimeOrcamentoA4(c(), "ORC", o, eo, agora_, false)},
      {"orçamento A4 por seções", ImprimeOrcamentoA4(c(), "ORC", o, eo, agora_, true)},
      {"orçamento meia folha", ImprimeOrcamentoA4(c(), "ORC", o, eo, agora_, false, true)},
  };
  // Header and the value of the tyre's row under it.
  const std::pair<QString, QString> colunas[] = {
      {QString::fromUtf8("Preço"), "350,00"}, {"Quant.", "3"}, {"Desc.", "9,00"}, {"Total", "1.041,00"}};
  for (auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto ps = palavrasDoPdf(caso.doc);
    const auto quant = std::find_if(ps.begin(), ps.end(), [](const Palavra& p) { return p.texto == "Quant."; });
    ASSERT_NE(quant, ps.end());
    const auto pneu = std::find_if(ps.begin(), ps.end(), [](const Palavra& p) { return p.texto == "PNEU"; });
    ASSERT_NE(pneu, ps.end());
    std::vector<Palavra> cabecalho, linha;
    for (const auto& p : ps) {
      if (std::abs(p.y0 - quant->y0) < 1) cabecalho.push_back(p);
      if (std::abs(p.y0 - pneu->y0) < 1) linha.push_back(p);
    }
    for (const auto& [titulo, valor] : colunas) {
      SCOPED_TRACE(titulo.toStdString());
      // The quote prints its quantities with three places.
      const auto v = std::find_if(linha.begin(), linha.end(), [&](const Palavra& p) {
        return p.texto == valor || (valor == "3" && p.texto == "3,000");
      });
      ASSERT_NE(v, linha.end()) << valor.toStdString();
      const auto maior = std::max_element(cabecalho.begin(), cabecalho.end(), [&](const Palavra& a, const Palavra& b) {
        return sobreposicao(a, *v) < sobreposicao(b, *v);
      });
      EXPECT_EQ(maior->texto, titulo) << valor.toStdString() << " at " << v->x0 << "-" << v->x1;
      EXPECT_GT(sobreposicao(*maior, *v), 0) << valor.toStdString();
    }
  }
}

// The quote's A4 carries the shop's lines as the sale's does: address, city with the
// phones, and the CNPJ.
TEST_F(ImpressaoVendaTest, OrcamentoA4ComEnderecoTelefonesECnpjDaLoja) {
  Orcamento orc = orcamento(cli_, {2026, 3, 2}, {{oleo_, "40,00", "1", "0"}});
  const std::string o = GravaOrcamento(c(), orc, false, agora_);
  const auto eo = EmpresaImpressaoDe(LeEmpresaVenda(c()));
  for (bool secoes : {false, true}) {
    const std::string t = textos(ImprimeOrcamentoA4(c(), "ORC", o, eo, agora_, secoes));
    for (const char* trecho : {"AUTO PECAS LTDA", "RUA A 10 - CENTRO", "SAO PAULO - SP (11)3333-4444 (11)9.8888-7777",
                               "CNPJ: 11.222.333/0001-81", "O MELHOR PRECO"})
      EXPECT_TRUE(tem(t, trecho)) << trecho << "\n" << t;
  }
}

// The company logo of the install folder prints when the setting asks for it.
TEST_F(ImpressaoVendaTest, LogoDaEmpresaNaA4) {
  const std::string n = venda({{oleo_, "40,00", "1", "0"}});
  testing_support::TempDir dir;
  QImage logo(40, 40, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(QString::fromStdString((dir / "logovelumarinto.jpg").string())));
  EXPECT_TRUE(LeOpcoesImpressaoVenda(c(), agora_, dir.path()).logo.empty());  // setting off
  setConfig("LogoImpressoNaVendaA4", "SIM");
  const auto o = LeOpcoesImpressaoVenda(c(), agora_, dir.path());
  ASSERT_EQ(o.logo, dir / "logovelumarinto.jpg");
  const auto doc = ImprimeVenda(c(), "NC", n, LeEmpresaVenda(c()), o, FormaVenda::A4);
  int imagens = 0;
  for (const auto& b : doc.pages.at(0).bands)
    for (const auto& e : b.elements) imagens += dynamic_cast<const report::Image*>(e.get()) != nullptr;
  EXPECT_EQ(imagens, 1);
  EXPECT_TRUE(LeOpcoesImpressaoVenda(c(), agora_, dir / "outra").logo.empty());  // no file there
}

TEST_F(ImpressaoVendaTest, A4PorSecoesDeixaForaAsVazias) {
  const std::string n = venda({{mo_, "80,00", "1", "0"}, {oleo_, "40,00", "2", "5,00"}});
  const auto e = LeEmpresaVenda(c());
  std::string t = textos(ImprimeVenda(c(), "NC", n, e, opcoes_, FormaVenda::Itens));
  const auto pProdutos = t.find("Lancamento de Produtos"), pSomaP = t.find("Produtos: R$ 75,00"),
             pServicos = t.find("Lancamento de Serviços"), pSomaS = t.find("Serviços: R$ 80,00");
  for (auto p : {pProdutos, pSomaP, pServicos, pSomaS}) ASSERT_NE(p, std::string::npos) << t;
  EXPECT_LT(pProdutos, pSomaP);
  EXPECT_LT(pSomaP, pServicos);
  EXPECT_FALSE(tem(t, "Tipo de Pagamento")) << t;  // no payment lines: no payments section
  EXPECT_FALSE(tem(t, "Observação:")) << t;
  // A cash line of 40,00 with 10,00 of change and a card line of 30,00: received 70,00
  // of the lines' values, paid 50,00 in cash.
  pagamento(n, dinheiro_, "40.00", "10.00");
  pagamento(n, cartao_, "30.00", "0");
  c().execute("UPDATE tvenda SET Obs = 'SEM PRESSA'");
  t = textos(ImprimeVenda(c(), "NC", n, e, opcoes_, FormaVenda::Itens));
  for (const char* trecho : {"Tipo de Pagamento", "DINHEIRO", "50,00", "Recebido: R$ 70,00", "Observação:", "SEM PRESSA"})
    EXPECT_TRUE(tem(t, trecho)) << trecho << "\n" << t;
  EXPECT_TRUE(ImprimeVenda(c(), "NC", "999999", e, opcoes_, FormaVenda::Itens).pages.empty() ||
              textos(ImprimeVenda(c(), "NC", "999999", e, opcoes_, FormaVenda::Itens)).empty());
}

TEST_F(ImpressaoVendaTest, RoloDoCupomCopiasDoUltimoPagamentoERecebido) {
  const std::string n = venda({{oleo_, "40,00", "1", "0"}, {mo_, "30,00", "1", "0"}});
  const auto e = LeEmpresaVenda(c());
  // Without payments: one copy, no received block.
  auto r = ImprimeCupomVenda(c(), "NC", n, e, opcoes_, 0);
  EXPECT_EQ(r.copias, 1);
  std::string t = textos(r.documento);
  EXPECT_TRUE(tem(t, "Forma de Pagamento: \n")) << t;
  EXPECT_FALSE(tem(t, "Recebido")) << t;
  EXPECT_TRUE(tem(t, "Acrescimo.: R$ 0,00")) << t;

  pagamento(n, dinheiro_, "40.00", "10.00");
  pagamento(n, cartao_, "30.00", "0");
  c().execute("UPDATE tvenda SET Frete = 5");
  r = ImprimeCupomVenda(c(), "NC", n, e, opcoes_, 3);
  EXPECT_EQ(r.copias, 3);  // the card, entered last, asks for three
  t = textos(r.documento);
  for (const char* trecho : {"Forma de Pagamento: DINHEIRO R$ 40,00 | CARTAO R$ 30,00\n", "Recebido.: R$ 80,00",
                             "Troco: R$ 10,00", "Acrescimo.: R$ 5,00", "* OLEO"})
    EXPECT_TRUE(tem(t, trecho)) << trecho << "\n" << t;
  // A margin of 3 moves the content 30 px (of the 310 px roll) to the right.
  const auto& primeiro = *r.documento.pages.at(0).bands.at(0).elements.at(0);
  EXPECT_NEAR(primeiro.rect.left(), 3 * 82.0 / 31.0, 0.01);
}

// The receipt-printer text of a sale and its bytes, read back from a loopback printer.
TEST_F(ImpressaoVendaTest, CupomEscPosLinhasCopiasEBytes) {
  const auto mec = static_cast<std::int64_t>(c().execute("INSERT INTO tmec (Nome) VALUES ('JOAO')").lastInsertId);
  const std::string n = venda({{oleo_, "40,00", "1", "0"}, {mo_, "30,00", "1", "0"}}, "CLIENTE VOLTA AMANHA");
  c().execute("UPDATE titemvenda SET Mecanico = :pM WHERE NumMaterial = :pP", {{"pM", mec}, {"pP", mo_}});
  pagamento(n, cartao_, "30.00", "0");  // the card first: three copies
  pagamento(n, dinheiro_, "40.00", "10.00");
  const auto e = LeEmpresaVenda(c());
  const std::string t = CupomVendaEscPos(c(), "NC", n, e, true, agora_);
  ASSERT_EQ(t.rfind("</zera>", 0), 0u);
  std::size_t copias = 0;
  for (std::size_t p = 0; (p = t.find("</corte_total>", p)) != std::string::npos; ++p) ++copias;
  EXPECT_EQ(copias, 3u);
  const std::string copia = t.substr(7, t.find("</corte_total>") + 14 - 7);
  for (const char* trecho :
       {"<a><n><e>AUTO PECAS LTDA</e></n></a>\n", "CNPJ: 11.222.333/0001-81\n", "(11)3333-4444 (11)9.8888-7777\n",
        "loja@pecas.com.br\n", "Vendedor: VENDEDOR\n", "Doc: NC 000001 Data: 02/03/2026", "Cliente: ANA SOUZA\n",
        "RUA B 5\n", "(11)2222-3333\n", "Mecanico(s): JOAO\n\n", "<n>001</n> OLEO\n",
        "Sub.: R$ 70,00 Desc: R$ 0,00 Acresc: R$ 0,00\n",
        // Received: the values and the changes; change: the last line entered.
        "<in>Total: R$ 70,00 Rec: R$ 80,00 Troco: R$ 10,00</in>\n", "Forma de Pagamento:\nCARTÃO R$ 30,00\nDINHEIRO R$ 40,00\n",
        "Observação: CLIENTE VOLTA AMANHA\n", "\n<e>TROCA SOMENTE COM CUPOM</e>\n</corte_total>"})
    EXPECT_TRUE(tem(copia, trecho)) << trecho << "\n" << copia;
  // The column lines fill the 48 columns: first field at the left, last at the right.
  const std::string cab = devices::EspalhaColunas("<n>Produto:Unit.:Qtd.:Desc.:Valor</n>", 48);
  EXPECT_TRUE(tem(copia, "</linha_dupla>\n" + cab + "\n</linha_dupla>\n")) << copia;
  EXPECT_EQ(cab.size(), 48u + 7u);  // the tags take no column
  EXPECT_EQ(cab.rfind("<n>Produto", 0), 0u);

  // The bytes a network printer receives.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(s, 1), 0);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  std::string recebido;
  std::thread impressora([&] {
    const int k = accept(s, nullptr, nullptr);
    char buf[4096];
    for (ssize_t r; (r = read(k, buf, sizeof buf)) > 0;) recebido.append(buf, static_cast<std::size_t>(r));
    close(k);
  });
  const std::string bytes = devices::EscPosDeTags(t, 2, 48);
  devices::EnviaRaw("tcp:127.0.0.1:" + std::to_string(ntohs(a.sin_port)), bytes);
  impressora.join();
  close(s);
  EXPECT_EQ(recebido, bytes);
  EXPECT_EQ(recebido.rfind(std::string("\x1B@\x1Bt\x10\x1B" "a\x01", 8), 0), 0u);
  EXPECT_TRUE(tem(recebido, std::string(48, '=')));
  EXPECT_TRUE(tem(recebido, "CART\xC3O R$ 30,00"));  // code page 1252
  EXPECT_TRUE(tem(recebido, std::string("\n\n\x1DV\x00", 5)));
}

// A company whose CNPJ field holds a CPF prints it as a CPF; no CNPJ line without the setting.
TEST_F(ImpressaoVendaTest, CupomEscPosSemPagamentoEDocumentoDaEmpresa) {
  const std::string n = venda({{oleo_, "40,00", "1", "0"}});
  auto e = LeEmpresaVenda(c());
  std::string t = CupomVendaEscPos(c(), "NC", n, e, false, agora_);
  EXPECT_FALSE(tem(t, "CNPJ:"));
  EXPECT_TRUE(tem(t, "Rec: R$ 0,00 Troco: R$ 0,00")) << t;
  EXPECT_FALSE(tem(t, "Forma de Pagamento:")) << t;
  EXPECT_EQ(t.find("</corte_total>"), t.rfind("</corte_total>"));  // one copy
  e.cnpj = "52998224725";
  t = CupomVendaEscPos(c(), "NC", n, e, true, agora_);
  EXPECT_TRUE(tem(t, "CPF: 529.982.247-25\n")) << t;
}

}  // namespace
