// The service-invoice component's notes printed, written to PDF and mailed through the
// DANFSe linked to it; the list's own additions and stream.
#include "fiscal/impressao/RUDaNFSeXDANFSe.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <sstream>

#include "fiscal/dfe/MailSMTP.h"
#include "fiscal/impressao/tests/ImpressaoTeste.h"
#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "platform/net/tests/smtp_test_server.h"

namespace fiscal {
namespace {

using namespace teste;
using fiscal_teste::Falhou;

// Drives the notes of a TRUDaNFSeX through printing, PDF, mail and list changes. Preencher puts
// the number and the customer's name into a note so that the printed text tells which note came
// out. Componente holds the component with two such notes and a DANFSe that is not yet linked;
// setRUDaNFSe makes the link, and the notes refuse to print until then. After a print to file, the
// path comes from the DANFSe's ArquivoPDF() and the PDF is read back as text.
void Preencher(nfse::TNFSe& n, const std::string& numero, const std::string& tomador) {
  n.Numero = numero;
  n.CodigoVerificacao = "AB12-" + numero;
  n.DataEmissao = {{2025, 3, 10}, {14, 5, 0}};
  n.IdentificacaoRps.Numero = numero;
  n.Prestador.RazaoSocial = "OFICINA TESTE LTDA";
  n.Prestador.IdentificacaoPrestador.CpfCnpj = "11222333000181";
  n.Tomador.RazaoSocial = tomador;
  n.Servico.Discriminacao = "SERVICO DA NOTA " + numero;
  n.Servico.Valores.ValorServicos = *rtl::Decimal::parsePlain("100");
  n.Servico.Valores.ValorLiquidoNfse = *rtl::Decimal::parsePlain("100");
}

// The folder is declared first and so destroyed last, after the component and the DANFSe that
// writes into it.
struct Componente {
  QTemporaryDir dir;
  nfse::TRUDaNFSeX c;
  TRUDaNFSeXDANFSeRL danfse;
  Componente() {
    danfse.MostraPreview = false;
    danfse.setPathPDF(dir.path().toStdString() + "/");
    danfse.MomentoImpressao = {{2025, 3, 11}, {9, 0, 0}};
    // The order of creation fixes the positions the tests use: 101 is item 0 and 102 is item 1.
    Preencher(c.NotasFiscais().New().NFSe, "101", "PRIMEIRO CLIENTE");
    Preencher(c.NotasFiscais().New().NFSe, "102", "SEGUNDO CLIENTE");
  }
};

TEST(NotasNFSe, SemDANFSeCadaImpressaoRecusa) {
  Componente k;
  auto& lista = k.c.NotasFiscais();
  auto& nota = lista.Items(0);
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  // The calls are held as functions and run in the loop below, where Falhou gives back the message
  // of the exception. List and note are each tried with all three ways of printing.
  const std::pair<const char*, std::function<void()>> casos[] = {
      {"lista Imprimir", [&] { lista.Imprimir(); }},
      {"lista ImprimirPDF", [&] { lista.ImprimirPDF(); }},
      {"lista ImprimirPDF stream", [&] { lista.ImprimirPDF(&b); }},
      {"nota Imprimir", [&] { nota.Imprimir(); }},
      {"nota ImprimirPDF", [&] { nota.ImprimirPDF(); }},
      {"nota ImprimirPDF stream", [&] { nota.ImprimirPDF(&b); }},
  };
  for (const auto& [nome, f] : casos) EXPECT_EQ(Falhou(f), "Componente DANFSE não associado.") << nome;
  // The refusal comes before any byte reaches the open stream.
  EXPECT_EQ(b.size(), 0);
  // Unlinking the DANFSe unlinks it from the component too.
  k.danfse.setRUDaNFSe(&k.c);
  k.danfse.setRUDaNFSe(nullptr);
  EXPECT_EQ(Falhou([&] { nota.ImprimirPDF(); }), "Componente DANFSE não associado.");
}

// One note prints alone, under the configuration's environment; the list prints every
// note, to files or to one stream.
TEST(NotasNFSe, NotaEListaPeloDANFSeLigado) {
  Componente k;
  k.danfse.setRUDaNFSe(&k.c);
  auto& lista = k.c.NotasFiscais();
  k.c.Configuracoes().WebServices().Ambiente = taHomologacao;
  // Set to the opposite of the configuration on purpose: the print must replace it with snNao, as
  // the environment is homologation.
  k.danfse.Producao = nfse::snSim;
  lista.Items(1).ImprimirPDF();
  EXPECT_EQ(k.danfse.Producao, nfse::snNao);
  std::string t = Junto(TextoPDF(k.danfse.ArquivoPDF()));
  EXPECT_NE(t.find("SEGUNDO CLIENTE"), std::string::npos) << t;
  EXPECT_EQ(t.find("PRIMEIRO CLIENTE"), std::string::npos) << t;
  EXPECT_NE(t.find("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), std::string::npos) << t;

  // Back in production, the next print of the same DANFSe must lose the homologation text.
  k.c.Configuracoes().WebServices().Ambiente = taProducao;
  lista.Items(0).ImprimirPDF();
  t = Junto(TextoPDF(k.danfse.ArquivoPDF()));
  EXPECT_NE(t.find("PRIMEIRO CLIENTE"), std::string::npos) << t;
  EXPECT_EQ(t.find("HOMOLOGAÇÃO"), std::string::npos) << t;

  lista.ImprimirPDF();
  // After a list print, ArquivoPDF() holds one path per note, in list order and joined by CR LF.
  // The count is asserted before the two are indexed.
  const QStringList arquivos = QString::fromStdString(k.danfse.ArquivoPDF()).split(QStringLiteral("\r\n"));
  ASSERT_EQ(arquivos.size(), 2) << k.danfse.ArquivoPDF();
  EXPECT_NE(Junto(TextoPDF(arquivos[0].toStdString())).find("PRIMEIRO CLIENTE"), std::string::npos);
  EXPECT_NE(Junto(TextoPDF(arquivos[1].toStdString())).find("SEGUNDO CLIENTE"), std::string::npos);

  const QString pdf = k.dir.filePath(QStringLiteral("lista.pdf"));
  {
    // The inner block closes the file, and so flushes it, before pdftotext opens it. Both
    // customers must be found in this one document.
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    lista.ImprimirPDF(&f);
  }
  t = Junto(TextoPDF(pdf.toStdString()));
  EXPECT_NE(t.find("PRIMEIRO CLIENTE"), std::string::npos) << t;
  EXPECT_NE(t.find("SEGUNDO CLIENTE"), std::string::npos) << t;
}

TEST(NotasNFSe, EmailDaNotaComXMLEPDF) {
  Componente k;
  testing_support::SmtpTestServer smtp{"fiscal", "segredo"};
  TMailSMTP mail{net::SmtpAccount{"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "fiscal", "segredo"},
                 "fiscal@vorlen.com.br", "Vorlen"};
  auto& nota = k.c.NotasFiscais().Items(0);
  nota.XmlRps = "<Rps><Numero>101</Numero></Rps>";
  // Refused without a mail component, so nothing is sent; the count of one message below depends
  // on that.
  EXPECT_EQ(Falhou([&] { nota.EnviarEmail("cliente@exemplo.com.br", "NFS-e 101"); }),
            "Componente RUDaMail não associado");
  k.c.setMAIL(&mail);
  k.danfse.setRUDaNFSe(&k.c);
  const std::vector<std::string> corpo{"Segue a NFS-e."};
  // The fourth argument asks for the PDF attachment and the last for keeping its file. With false
  // at the end, the PDF is attached and then deleted.
  nota.EnviarEmail("cliente@exemplo.com.br", "NFS-e 101", &corpo, true, nullptr, nullptr, nullptr, false);
  auto mails = smtp.mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].to, std::vector<std::string>{"<cliente@exemplo.com.br>"});
  const std::string pdf = k.danfse.ArquivoPDF();
  EXPECT_NE(mails[0].data.find("filename=\"101-nfse.xml\""), std::string::npos) << mails[0].data.substr(0, 3000);
  EXPECT_NE(mails[0].data.find("filename=\"" + std::filesystem::path(pdf).filename().string() + "\""),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(pdf)) << "the PDF is not kept unless asked";
  // A note not returned by the municipality goes out as its RPS.
  EXPECT_EQ(nota.XmlNfse(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Rps><Numero>101</Numero></Rps>");

  // The same message with the last argument true leaves the PDF in the folder.
  nota.EnviarEmail("cliente@exemplo.com.br", "NFS-e 101", nullptr, true, nullptr, nullptr, nullptr, true);
  EXPECT_TRUE(std::filesystem::exists(k.danfse.ArquivoPDF()));
  nota.EnviarEmail("cliente@exemplo.com.br", "so o XML", nullptr, false);
  // The list is fetched again because the first one is a copy. It holds all three messages, and
  // the last, sent without PDF, is at index 2.
  mails = smtp.mails();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(mails[2].data.find("-nfse.pdf"), std::string::npos);
  EXPECT_NE(mails[2].data.find("filename=\"101-nfse.xml\""), std::string::npos);
}

// A note made elsewhere joins the list where it is put, and a search orders the list
// again after it.
TEST(NotasNFSe, AddInsertEStream) {
  Componente k;
  auto& lista = k.c.NotasFiscais();
  // Searching before the additions gets the list sorted once, so the later search shows that
  // Insert and Add make it sort again.
  ASSERT_NE(lista.FindByRps("102"), nullptr);
  auto nova = std::make_unique<nfse::TNotaFiscal>(k.c);
  Preencher(nova->NFSe, "050", "TERCEIRO");
  lista.Insert(0, std::move(nova));
  EXPECT_EQ(lista.Items(0).NFSe.Tomador.RazaoSocial, "TERCEIRO");
  auto ultima = std::make_unique<nfse::TNotaFiscal>(k.c);
  Preencher(ultima->NFSe, "001", "QUARTO");
  // Add returns the position of the new note: after 101, 102 and the inserted 050, that is 3.
  EXPECT_EQ(lista.Add(std::move(ultima)), 3u);
  // "1" finds the note numbered "001", so leading zeros do not count in the search. The sort it
  // causes gives 001, 050, 101, 102, which moves the last note to item 0.
  nfse::TNotaFiscal* achada = lista.FindByRps("1");
  ASSERT_NE(achada, nullptr) << "the search sorts the list again after the additions";
  EXPECT_EQ(achada->NFSe.Tomador.RazaoSocial, "QUARTO");
  EXPECT_EQ(lista.Items(0).NFSe.Tomador.RazaoSocial, "QUARTO");
  // With four notes, position 9 is beyond the end and raises an exception.
  EXPECT_THROW(lista.Insert(9, std::make_unique<nfse::TNotaFiscal>(k.c)), std::out_of_range);

  std::ostringstream out;
  // Item 0 is now the note "001" because of the sort above. The stream gets the XML declaration in
  // front of the stored RPS.
  lista.Items(0).XmlRps = "<Rps/>";
  EXPECT_TRUE(lista.Items(0).GravarStream(out));
  EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Rps/>");
}

}  // namespace
}  // namespace fiscal
