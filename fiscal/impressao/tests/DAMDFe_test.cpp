// The DAMDFE and the MDF-e event print, filled from a fixture of the print's own manifest
// model (the manifest component is not on this branch), written to PDF and read back.
#include "fiscal/impressao/RUDaMDFeDAMDFe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "fiscal/impressao/tests/ImpressaoTeste.h"

namespace fiscal {
namespace {

using namespace teste;

const std::string kChave = "35250311222333000181580010000004561123456780";

TDadosDAMDFe Manifesto() {
  TDadosDAMDFe m;
  m.Id = "MDFe" + kChave;
  m.qrCodMDFe = "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=" + kChave + "&tpAmb=1";
  m.serie = 1;
  m.nMDF = 456;
  m.dhEmi = {{2025, 3, 10}, {8, 0, 0}};
  m.UFIni = "SP";
  m.UFFim = "PR";
  m.xNome = "TRANSPORTES TESTE LTDA";
  m.CNPJCPF = "11222333000181";
  m.IE = "110042490114";
  m.xLgr = "RODOVIA 1";
  m.nro = "100";
  m.xMun = "SAO PAULO";
  m.UF = "SP";
  m.CEP = 1001000;
  m.qNFe = 5;
  m.qCarga = *rtl::Decimal::parsePlain("1250.5");
  m.tracao = {"abc1d23", "SP", "12345678"};
  m.reboques.push_back({"xyz9876", "PR", "87654321"});
  m.condutores.push_back({"11144477735", "JOSE MOTORISTA"});
  m.respSeguro = "Emitente";
  m.xSeg = "SEGURADORA TESTE";
  m.nApol = "AP-1";
  TDAMDFeDocumentos curitiba;
  curitiba.xMunDescarga = "CURITIBA";
  for (int i = 1; i <= 5; ++i) curitiba.chNFe.push_back("3525031122233300018155001000000" + std::to_string(100 + i) + "12345678" + std::to_string(i) + "0");
  m.municipios.push_back(curitiba);
  m.infCpl = "CARGA FRAGIL;MANUSEAR COM CUIDADO";
  m.cStat = 100;
  m.nProt = "935250000001234";
  m.dhRecbto = {{2025, 3, 10}, {8, 1, 0}};
  return m;
}

TEST(DAMDFe, CincoNFeNumMunicipio) {
  const TDadosDAMDFe m = Manifesto();
  const TDAMDFeDocumentos& d = m.municipios[0];
  const auto linhas = TRUDaMDFeDAMDFeRL::LinhasDocumentos(d, "11222333000181");
  ASSERT_EQ(linhas.size(), 4u) << "three lines and the blank separator";
  const std::string e1 = "NF-e          " + FormatarChaveAcesso(d.chNFe[0]);
  const std::string e2 = "NF-e          " + FormatarChaveAcesso(d.chNFe[1]);
  EXPECT_EQ(linhas[0], e1 + std::string(9, ' ') + e2);
  ASSERT_EQ(d.chNFe[4].size(), 44u);
  EXPECT_EQ(linhas[2], "NF-e          " + FormatarChaveAcesso(d.chNFe[4]) + std::string(9, ' '))
      << "the last line has only a left entry";
  EXPECT_EQ(linhas[3], " ");
}

TEST(DAMDFe, PdfComQRCodeBarrasERodoviario) {
  QTemporaryDir dir;
  TRUDaMDFeDAMDFeRL d;
  d.MostraPreview = false;
  d.setPathPDF(dir.path().toStdString() + "/");
  d.MomentoImpressao = {{2025, 3, 11}, {9, 0, 0}};
  TDadosDAMDFe m = Manifesto();
  d.ImprimirDAMDFePDF(&m);
  EXPECT_EQ(d.ArquivoPDF(), dir.path().toStdString() + "/" + kChave + "-mdfe.pdf");
  const std::string t = Junto(TextoPDF(d.ArquivoPDF()));
  for (const std::string& esperado :
       {std::string("DAMDFE"), std::string("TRANSPORTES TESTE LTDA"), std::string("000.000.456"),
        std::string("MODAL RODOVIÁRIO DE CARGA"), std::string("QTDE NF-e"), std::string("1.250,5000"),
        std::string("935250000001234 10/03/2025 08:01:00"), FormatarChaveAcesso(kChave), std::string("ABC-1D23 - SP"),
        std::string("XYZ-9876 - PR"), std::string("JOSE MOTORISTA"), std::string("111.444.777-35"),
        std::string("Município de Descarregamento: CURITIBA"), std::string("CARGA FRAGIL MANUSEAR COM CUIDADO"),
        std::string("1/1")})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  EXPECT_EQ(Ocorrencias(t, "NF-e 3525"), 5);
  const QStringList codigos = CodigosPDF(d.ArquivoPDF());
  EXPECT_TRUE(codigos.contains(QString::fromStdString("CODE-128:" + kChave))) << codigos.join(' ').toStdString();
  EXPECT_TRUE(codigos.contains(QString::fromStdString("QR-Code:" + m.qrCodMDFe)));

  struct Caso { int cStat; bool homologacao; bool encerrado; const char* msg; };
  for (const Caso& c : {Caso{0, false, false, "MDF-E NÃO ENVIADO PARA SEFAZ"}, Caso{101, false, false, "MDF-e CANCELADO"},
                        Caso{100, false, true, "MDF-e ENCERRADO"}, Caso{110, false, false, "MDF-e DENEGADO"},
                        Caso{100, true, false, "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"}}) {
    m.cStat = c.cStat;
    m.homologacao = c.homologacao;
    d.Encerrado = c.encerrado;
    d.ImprimirDAMDFePDF(&m);
    EXPECT_NE(TextoPDF(d.ArquivoPDF()).find(c.msg), std::string::npos) << c.msg;
  }
}

TEST(DAMDFe, EventoDeEncerramento) {
  QTemporaryDir dir;
  TRUDaMDFeDAMDFeRL d;
  d.MostraPreview = false;
  d.setPathPDF(dir.path().toStdString() + "/");
  d.Manifestos.push_back(Manifesto());
  TEventoDAMDFe& e = d.Eventos.emplace_back();
  e.Id = "ID110112" + kChave + "01";
  e.chMDFe = kChave;
  e.tpEvento = 110112;
  e.dhEvento = {{2025, 3, 12}, {18, 0, 0}};
  e.dtEnc = {{2025, 3, 12}, {}};
  e.cMunEnc = "4106902";
  e.cStatRet = 135;
  e.xMotivoRet = "Evento registrado";
  d.ImprimirEVENTOPDF(nullptr);
  EXPECT_EQ(d.ArquivoPDF(), dir.path().toStdString() + "/110112" + kChave + "01-procEventoMDFe.pdf");
  const std::string t = Junto(TextoPDF(d.ArquivoPDF()));
  for (const char* esperado : {"ENCERRAMENTO DE MDF-e", "4106902", "12/03/2025", "135 - Evento registrado", "000.000.456",
                               "TRANSPORTES TESTE LTDA", "PRODUÇÃO"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  EXPECT_TRUE(CodigosPDF(d.ArquivoPDF()).contains(QString::fromStdString("CODE-128:" + kChave)));
}

}  // namespace
}  // namespace fiscal
