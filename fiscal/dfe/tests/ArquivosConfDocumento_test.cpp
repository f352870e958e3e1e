/*
 * Checks the files part shared by document families: its flags and paths must survive a trip
 * through the family's INI section, be copied by Assign and decide where an event's folder lies. A
 * small configuration subclass supplies that part through CriarArquivosConf. Each configuration
 * needs CriarPartes before Doc() is touched, and each test first opens an Instalacao, which keeps
 * its folders and files in a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fiscal/dfe/RUDaDFeConfiguracoes.h"
#include "fiscal/dfe/tests/Ambiente.h"

namespace {
using namespace fiscal;

// A document family's configuration with the shared files part and a section of its own.
class ConfDocumento : public TConfiguracoes {
 public:
  using TConfiguracoes::TConfiguracoes;
  // The cast is unchecked; it holds because CriarArquivosConf below builds exactly this type.
  TArquivosConfDocumento& Doc() { return static_cast<TArquivosConfDocumento&>(Arquivos()); }

 protected:
  std::unique_ptr<TArquivosConf> CriarArquivosConf() override {
    return std::make_unique<TArquivosConfDocumento>(*this);
  }
};

TEST(ArquivosConfDocumento, EventosEMunicipiosNaSecaoDoDocumento) {
  fiscal_teste::Instalacao inst;
  ConfDocumento c(nullptr, "Xyz");
  c.CriarPartes();
  c.Doc().SalvarEvento = true;
  c.Doc().NormatizarMunicipios = true;
  c.Doc().PathEvento = (inst.dir / "eventos").string();
  c.Doc().PathArquivoMunicipios = "/tabelas/municipios.txt";
  const auto arquivo = inst.dir / "doc.ini";
  {
    ini::IniFile ini(arquivo);
    c.Doc().GravarIni(ini);
    ini.save();
  }
  // A second IniFile on the same path makes the checks see what was saved, not what the writer
  // held in memory.
  ini::IniFile lido(arquivo);
  EXPECT_EQ(lido.readString("Xyz", "SalvarEvento"), "1");
  EXPECT_EQ(lido.readString("Xyz", "NormatizarMunicipios"), "1");
  EXPECT_EQ(lido.readString("Xyz", "PathArquivoMunicipios"), "/tabelas/municipios.txt");

  ConfDocumento d(nullptr, "Xyz");
  d.CriarPartes();
  d.Doc().LerIni(lido);
  EXPECT_TRUE(d.Doc().SalvarEvento);
  EXPECT_TRUE(d.Doc().NormatizarMunicipios);
  EXPECT_EQ(d.Doc().PathEvento, c.Doc().PathEvento);
  EXPECT_EQ(d.Doc().PathArquivoMunicipios, "/tabelas/municipios.txt");

  // A flag is on for "1" or "true" in any case, off for anything else; a missing key
  // keeps the value.
  struct Caso {
    const char* texto;
    bool ligado;
  };
  for (const Caso& k : {Caso{"1", true}, Caso{"true", true}, Caso{" TRUE ", true}, Caso{"sim", false},
                        Caso{"0", false}, Caso{"", false}}) {
    ini::IniFile f(inst.dir / "flag.ini");
    f.writeString("Xyz", "SalvarEvento", k.texto);
    ConfDocumento e(nullptr, "Xyz");
    e.CriarPartes();
    // Starting from the opposite value makes a LerIni that leaves the flag untouched fail the
    // case.
    e.Doc().SalvarEvento = !k.ligado;
    e.Doc().LerIni(f);
    EXPECT_EQ(e.Doc().SalvarEvento, k.ligado) << "'" << k.texto << "'";
  }
  ini::IniFile vazio(inst.dir / "vazio.ini");
  ConfDocumento v(nullptr, "Xyz");
  v.CriarPartes();
  v.Doc().NormatizarMunicipios = true;
  v.Doc().LerIni(vazio);
  EXPECT_TRUE(v.Doc().NormatizarMunicipios);

  // Assign copies them from another family's part.
  ConfDocumento a(nullptr, "Xyz");
  a.CriarPartes();
  a.Doc().Assign(c.Doc());
  EXPECT_TRUE(a.Doc().SalvarEvento);
  EXPECT_EQ(a.Doc().PathArquivoMunicipios, "/tabelas/municipios.txt");
}

TEST(ArquivosConfDocumento, PastaDoEventoComOSeuNomeQuandoHaLiterais) {
  fiscal_teste::Instalacao inst;
  ConfDocumento c(nullptr, "Xyz");
  c.CriarPartes();
  c.Doc().PathEvento = (inst.dir / "eventos").string();
  const std::string sem = c.Doc().GetPathEvento(teCancelamento);
  c.Doc().AdicionarLiteral = true;
  const std::string com = c.Doc().GetPathEvento(teCancelamento);
  EXPECT_EQ(std::filesystem::path(com).filename(), TpEventoToNome(teCancelamento)) << com;
  // The test never makes this directory, so GetPathEvento must have created it as well as named
  // it.
  EXPECT_TRUE(std::filesystem::is_directory(com)) << com;
  EXPECT_EQ(sem.find(TpEventoToNome(teCancelamento)), std::string::npos) << sem;
}

}  // namespace
