// The customer record: the save's checks in order, the write with its cloud queue in one
// transaction, the duplicate checks of the settings, the vehicles of the save and the
// immediate vehicle operations, the optical near powers and the delete.
#include "BaseCliente.h"
#include "registry/customers/Cliente.h"
#include "registry/customers/Otica.h"
#include "registry/customers/OrdenaLista.h"
#include "registry/customers/Veiculo.h"
#include "registry/customers/FRCli.h"
#include "registry/customers/PesquisaCliente.h"
#include "company/TabelasEmpresa.h"
#include "jobs/TabelasMala.h"
#include "sales/TabelasOrcamento.h"
#include "sales/TabelasVenda.h"

namespace {

using clientes::Cliente;

// Passed to each save as the current day, so the registration date can be compared with a
// constant.
const rtl::Date kHoje{2026, 12, 15};

// Gives the tests a short way to save: alterado 0 inserts, any other value is the key of the
// customer being altered. The result is empty when the save is refused, and the reason goes to
// recusa when the caller passes one.
class Registro : public BaseCliente {
 protected:
  std::optional<clientes::Gravacao> grava(const Cliente& k, std::int64_t alterado = 0,
                                          const clientes::ListaVeiculos* veic = nullptr,
                                          std::optional<clientes::Recusa>* recusa = nullptr) {
    clientes::DadosGravacao d;
    d.veiculos = veic;
    return clientes::GravaCliente(c(), k, alterado, d, kHoje, recusa);
  }
};

Cliente novo(const std::string& nome) {
  Cliente k;
  k.nome = nome;
  return k;
}

TEST_F(Registro, SaveChecksRunInTheirOrderAndWriteNothingWhenRefused) {
  // The one stored customer that the "taken" cases collide with, by key, document, RG or name.
  const auto outro = cliente("JOSE DA SILVA", ", CpfCnpj, RgInscEst", ", '52998224725', '12345'");
  // One refused save: prepara spoils an otherwise acceptable customer, and mensagem and campo are
  // what the refusal must report, campo being the edit box it points to.
  struct Caso {
    const char* nome;
    std::function<void(Cliente&)> prepara;
    const char* mensagem;
    const char* campo;
  };
  // Several cases break two rules at once, and the expected message shows which check comes first.
  // "empty name" also has a bad document, "RG taken" also has a two-letter name, and "long
  // complement" also has a taken name. The CPF ending in 26 fails because its check digits work
  // out to 25. The long trade name is 79 letters plus two accented ones: 81 characters, one over
  // the limit, though more bytes than that in UTF-8.
  const std::vector<Caso> casos = {
      {"empty name", [](Cliente& k) { k.nome = ""; k.cpfCnpj = "123"; }, "O Nome tem que ser preenchido.", "EditNome"},
      {"typed key taken", [&](Cliente& k) { k.controle = std::to_string(outro); k.cpfCnpj = "123"; },
       "Já existe um Cliente cadastrado com este Controle, digite outro controle ou deixe em branco para que o Vorlen "
       "Sistema defina um para você.",
       "EditControle"},
      {"wrong CPF before short name", [](Cliente& k) { k.cpfCnpj = "529.982.247-26"; k.nome = "AB"; },
       "CPF inválido, tente novamente.", "EditCpfCnpj"},
      {"wrong CNPJ", [](Cliente& k) { k.cpfCnpj = "11222333000182"; }, "CNPJ inválido, tente novamente.", "EditCpfCnpj"},
      {"three digits", [](Cliente& k) { k.cpfCnpj = "123"; }, "CPF ou CNPJ inválido, tente novamente.", "EditCpfCnpj"},
      {"document taken, masked", [](Cliente& k) { k.cpfCnpj = "529.982.247-25"; },
       "Já existe um Cliente cadastrado com este CPF ou CNPJ.", "EditCpfCnpj"},
      {"RG taken", [](Cliente& k) { k.rgInscEst = "12345"; k.nome = "AB"; },
       "Já existe um Cliente cadastrado com este RG ou Insc. Estadual.", "EditRgInscEst"},
      {"two letters", [](Cliente& k) { k.nome = "AB"; k.complemento = std::string(31, 'X'); },
       "Nome ou Razão Social deve conter entre 3 e 80 digitos.", "EditNome"},
      {"long complement", [](Cliente& k) { k.complemento = std::string(31, 'X'); k.nome = "JOSE DA SILVA"; },
       "Complemento deve ter no maximo 30 digitos.", "EditCompl"},
      {"name taken", [](Cliente& k) { k.nome = "JOSE DA SILVA"; },
       "Já existe um Cliente cadastrado exatamente com este Nome ou Razão Social.", "EditNome"},
      // Values their column cannot hold: texts counted by characters, a key beyond int(11).
      {"long district", [](Cliente& k) { k.bairro = std::string(41, 'B'); },
       "O campo Bairro aceita no maximo 40 caracteres.", "EditBairro"},
      {"long trade name", [](Cliente& k) { k.nomeFantasia = std::string(79, 'F') + "ÇÃ"; },
       "O campo Nome Fantasia aceita no maximo 80 caracteres.", "EditNomeFantasia"},
      {"key beyond int", [](Cliente& k) { k.controle = "99999999999"; },
       "O campo Controle aceita valores até 2147483647.", "EditControle"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Starts afresh for each case with a name nobody holds, so the refusal can only come from what
    // prepara changed.
    Cliente k = novo("MARIA SOUZA");
    caso.prepara(k);
    // Declared inside the loop so that a refusal left by the previous case cannot satisfy the
    // check.
    std::optional<clientes::Recusa> r;
    EXPECT_FALSE(grava(k, 0, nullptr, &r));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, caso.mensagem);
    EXPECT_EQ(r->campo, caso.campo);
  }
  // The single row is the customer inserted at the start; a refused save must leave neither a row
  // nor a queue entry.
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tcli")[0]["n"].asInt(), 1);
  EXPECT_TRUE(filaNuvem().empty());
}

TEST_F(Registro, InsertStoresDigitsNullsAndTheDatabaseKeyAndQueuesTheCloud) {
  Cliente k = novo("MARIA SOUZA");
  // Masks are removed on the way in: "529.982.247-25" is stored as 52998224725 and
  // "(11)9.8888-7777" as 11988887777. Pessoa follows from the document: F for a CPF, J for a CNPJ,
  // null for none.
  k.cpfCnpj = "529.982.247-25";
  k.telefone = "(11)3333-4444";
  k.celular = "(11)9.8888-7777";
  k.cep = "01310-100";
  k.rgInscEst = "ISENTO";
  k.sexo = "F";
  auto g = grava(k);
  ASSERT_TRUE(g);
  EXPECT_GT(g->controle, 0);
  auto l = linha(g->controle);
  EXPECT_EQ(l["CpfCnpj"].asString(), "52998224725");
  EXPECT_EQ(l["Pessoa"].asString(), "F");
  EXPECT_EQ(l["Telefone"].asString(), "1133334444");
  EXPECT_EQ(l["Celular"].asString(), "11988887777");
  EXPECT_EQ(l["Cep"].asString(), "01310100");
  // Empty text is stored as null, not as "". An active customer has null in Ativo too; only an
  // inactive one has a letter there, 'N'.
  EXPECT_TRUE(l["Email"].isNull());
  EXPECT_TRUE(l["Ativo"].isNull());
  // A birth date that was not filled in is stored as 1899-12-30, the zero day of Delphi dates, and
  // not as null.
  EXPECT_EQ(l["DataNascimento"].asString(), "1899-12-30");
  EXPECT_EQ(l["DataCadastro"].asString(), "2026-12-15");
  EXPECT_EQ(filaNuvem(), std::vector<std::string>{"tcli:" + std::to_string(g->controle) + ":I"});
  ASSERT_FALSE(g->tarefas.empty());
  EXPECT_EQ(g->tarefas[0], "TExportaGeralCliente");

  // A second "ISENTO", a CNPJ and an empty document.
  Cliente j = novo("OFICINA LTDA");
  j.cpfCnpj = "11.222.333/0001-81";
  // This word is exempt from the duplicate check on the RG; an ordinary value such as "12345" held
  // by two customers is refused.
  j.rgInscEst = "ISENTO";
  auto gj = grava(j);
  ASSERT_TRUE(gj);
  EXPECT_EQ(linha(gj->controle)["Pessoa"].asString(), "J");
  auto gv = grava(novo("SEM DOCUMENTO"));
  ASSERT_TRUE(gv);
  EXPECT_TRUE(linha(gv->controle)["Pessoa"].isNull());
  EXPECT_TRUE(linha(gv->controle)["CpfCnpj"].isNull());

  // A typed key is kept.
  Cliente t = novo("CHAVE DIGITADA");
  t.controle = "500";
  auto gt = grava(t);
  ASSERT_TRUE(gt);
  EXPECT_EQ(gt->controle, 500);
}

TEST_F(Registro, AlterKeepsOwnValuesRefusesAnothersAndWritesNulls) {
  const auto a = cliente("ANA", ", CpfCnpj, RgInscEst, Email, DataCadastro", ", '52998224725', '999', 'a@x.com.br', '2020-01-01'");
  cliente("BETO");
  auto k = clientes::LeCliente(c(), a);
  ASSERT_TRUE(k);
  // Reading puts the mask back on the document, and the next save strips it again, so a customer
  // that was read can be saved as it is.
  EXPECT_EQ(k->cpfCnpj, "529.982.247-25");
  k->nome = "ANA";
  k->email = "";
  k->ativo = false;
  // Ana's name, document and RG are already in the table, on her own row. The duplicate checks
  // must leave that row out, or no customer could be altered.
  ASSERT_TRUE(grava(*k, a));
  auto l = linha(a);
  EXPECT_TRUE(l["Email"].isNull());
  EXPECT_EQ(l["Ativo"].asString(), "N");
  EXPECT_EQ(l["DataCadastro"].asString(), "2020-01-01");  // never changed
  k->ativo = true;
  // Reactivating clears the 'N' back to null rather than writing another letter.
  ASSERT_TRUE(grava(*k, a));
  EXPECT_TRUE(linha(a)["Ativo"].isNull());

  // Only the name changes, so this refusal comes from the other customer's row.
  k->nome = "BETO";
  std::optional<clientes::Recusa> r;
  EXPECT_FALSE(grava(*k, a, nullptr, &r));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mensagem, "Já existe um Cliente cadastrado exatamente com este Nome ou Razão Social.");
}

TEST_F(Registro, DuplicateChecksFollowTheirSettings) {
  const auto a = cliente("ANA", ", Telefone, Celular, Email", ", '1133334444', '11988887777', 'ana@x.com.br'");
  Cliente k = novo("CARLOS");
  k.telefone = "(11)3333-4444";
  k.email = "ana@x.com.br";
  // Seeded settings: no duplicate check runs.
  std::optional<clientes::Recusa> r;
  auto g = grava(k, 0, nullptr, &r);
  ASSERT_TRUE(g);
  // Carlos was saved with Ana's phone. If he stayed, saving Ana unchanged further down would find
  // her number on his row and be refused.
  c().execute("DELETE FROM tcli WHERE Controle = :pC", {{"pC", g->controle}});

  setConfig("ClienteNaoPermiteFoneJaCadastrado", "SIM");
  setConfig("ClienteNaoPermiteEmailJaCadastrado", "SIM");
  // Both the phone and the e-mail are Ana's; the phone is checked first, so its message wins.
  EXPECT_FALSE(grava(k, 0, nullptr, &r));
  EXPECT_EQ(r->mensagem, "Telefone ja cadastrado em nome de outro cliente.");
  k.telefone = "(11)1111-1111";  // ten equal digits... not quite: a valid number nobody holds
  // Ana holds this number in Telefone, so the check compares a number with the other phone columns
  // too, not only with its own.
  k.telefone2 = "(11)3333-4444";
  EXPECT_FALSE(grava(k, 0, nullptr, &r));
  EXPECT_EQ(r->mensagem, "Telefone 2 ja cadastrado em nome de outro cliente.");
  EXPECT_EQ(r->campo, "EditTelefone2");
  k.telefone2 = "";
  // With both phones free of conflict, the check reaches the e-mail.
  EXPECT_FALSE(grava(k, 0, nullptr, &r));
  EXPECT_EQ(r->mensagem, "E-mail ja cadastrado em nome de outro cliente.");
  // An address named in this setting may be shared by several customers. Carlos is now saved with
  // it, and Ana's own save below also relies on the exemption.
  setConfig("ClienteEmailPadraoLiberado", "ana@x.com.br");
  EXPECT_TRUE(grava(k, 0, nullptr, &r));

  // Altering Ana without changing her numbers passes; moving her phone to the second
  // column is refused.
  auto ana = clientes::LeCliente(c(), a);
  EXPECT_TRUE(grava(*ana, a));
  // The stored row still has the number in Telefone while the record now has it in Telefone 2, so
  // even her own row counts as a holder.
  ana->telefone2 = ana->telefone;
  ana->telefone = "";
  EXPECT_FALSE(grava(*ana, a, nullptr, &r));
  EXPECT_EQ(r->mensagem, "Telefone 2 ja cadastrado em nome de outro cliente.");

  // With this setting on, a save also runs the check of the main fields. The birth date is the
  // first of them and Dora has none.
  setConfig("ClienteObrigatorioCadastroPrincipais", "SIM");
  EXPECT_FALSE(grava(novo("DORA"), 0, nullptr, &r));
  EXPECT_EQ(r->mensagem, "A Data de Nascimento tem que ser preenchido.");
}

TEST_F(Registro, MainFieldsAreCheckedInOrderByTheirShownLength) {
  Cliente k = novo("DORA");
  // Filled in beforehand, so the first step below starts at the Cep.
  k.dataNascimento = {1990, 5, 1};
  // Each pair holds the message expected before its function runs; the function then fills that
  // very field so the next step meets the next missing one. The order of the pairs is therefore
  // the order of the checks.
  const std::vector<std::pair<std::function<void(Cliente&)>, std::string>> passos = {
      {[](Cliente& x) { x.cep = "01310-100"; }, "O Cep tem que ser preenchido."},
      {[](Cliente& x) { x.endereco = "RUA A"; }, "O Endereco tem que ser preenchido."},
      {[](Cliente& x) { x.numero = "10"; }, "O Numero tem que ser preenchido."},
      {[](Cliente& x) { x.bairro = "CENTRO"; }, "O Bairro tem que ser preenchido."},
      {[](Cliente& x) { x.cidade = "SAO PAULO"; }, "A Cidade tem que ser preenchido."},
      {[](Cliente& x) { x.estado = "SP"; }, "O Estado tem que ser preenchido."},
      {[](Cliente& x) { x.codigoMunicipio = "3550308"; }, "O Codigo do municipio tem que ser preenchido."},
      {[](Cliente& x) { x.email = "dora@x.com"; }, "O E-mail tem que ser preenchido."},
      {[](Cliente& x) { x.telefone = "(11)3333-4444"; }, "O Telefone tem que ser preenchido."},
      {[](Cliente& x) { x.celular = "(11)9.8888-7777"; }, "O Celular tem que ser preenchido."},
  };
  for (const auto& [preenche, mensagem] : passos) {
    auto r = clientes::VerificaCamposPrincipaisCliente(k);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, mensagem);
    preenche(k);
  }
  // After the last step has filled the mobile phone nothing is missing, and an empty result means
  // the customer passes.
  EXPECT_FALSE(clientes::VerificaCamposPrincipaisCliente(k));
}

// Builds a vehicle as it stands in the save's list; only the plate has to be given.
clientes::Veiculo veic(const std::string& placa, const std::string& km = "55", const std::string& obs = "") {
  clientes::Veiculo v;
  v.placa = placa;
  v.kmMediaDia = km;
  v.obs = obs;
  return v;
}

TEST_F(Registro, EveryVehicleChangeIsWrittenAndOnlyThisCustomersRowsAreTouched) {
  const auto outro = cliente("OUTRO DONO");
  // A vehicle of someone else, used below to see that another customer's save neither changes nor
  // deletes it.
  veiculo(outro, "ZZZ-9999", "30");
  clientes::ListaVeiculos l;
  // The list has two parts that work together: itens holds the vehicles' data, inseridos the
  // plates to be written. A new vehicle goes into both.
  for (int i = 0; i < 12; ++i) {
    const std::string p = "ABC-" + std::to_string(1000 + i);
    l.itens.push_back(veic(p));
    l.inseridos.push_back(p);
  }
  auto g = grava(novo("FROTA LTDA"), 0, &l);
  ASSERT_TRUE(g);
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tveic WHERE Cliente = :pC", {{"pC", g->controle}})[0]["n"].asInt(), 12);
  EXPECT_EQ(filaNuvem().size(), 13u);  // twelve vehicles and the customer

  // Alter one twice, delete eleven: the other customer's vehicle stays as it was.
  auto k = clientes::LeCliente(c(), g->controle);
  // A list need not repeat the customer's unchanged vehicles. The plates to delete are named in
  // excluidos and need no entry in itens.
  clientes::ListaVeiculos m;
  m.itens.push_back(veic("ABC-1000", "80"));
  // The same plate confirmed twice must still end as one row with the new 80 km, so an existing
  // plate of this customer is updated, not inserted again.
  m.inseridos = {"ABC-1000", "ABC-1000"};
  for (int i = 1; i < 12; ++i) m.excluidos.push_back("ABC-" + std::to_string(1000 + i));
  m.excluidos.push_back("ZZZ-9999");  // not this customer's: never deleted
  ASSERT_TRUE(grava(*k, g->controle, &m));
  const auto rows = c().query("SELECT Placa, KmMediaDia, Cliente FROM tveic ORDER BY Placa");
  // Twelve vehicles less eleven leaves ABC-1000, which sorts before the other owner's ZZZ-9999.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["KmMediaDia"].asString(), "80");
  EXPECT_EQ(rows[1]["Cliente"].asInt(), outro);
  EXPECT_EQ(rows[1]["KmMediaDia"].asString(), "30");

  // Another customer's plate confirmed here stops the whole save: nothing is written.
  const auto antes = filaNuvem().size();
  clientes::ListaVeiculos n;
  n.itens.push_back(veic("ZZZ-9999"));
  n.inseridos = {"ZZZ-9999"};
  // The customer himself is valid; it is the plate that fails. Customer, vehicles and queue
  // entries share one transaction, so his row must be gone as well.
  EXPECT_FALSE(grava(novo("TERCEIRO"), 0, &n));
  EXPECT_TRUE(s_.shownContaining("Já existe um cliente cadastrado com esta placa."));
  EXPECT_TRUE(c().query("SELECT 1 FROM tcli WHERE Nome = 'TERCEIRO'").empty());
  EXPECT_EQ(filaNuvem().size(), antes);
}

TEST_F(Registro, PlateRulesAndTheNameFromTheNote) {
  // Feeds the keys one at a time, as typing does: TeclaPlaca gets the text so far and returns the
  // new text, or the same text when the key is refused. In "1a2b-c" the 1, the 2 and the hyphen
  // are refused while fewer than three letters stand, which leaves "ABC".
  const auto digita = [](const std::string& teclas) {
    std::string t;
    for (char k : teclas) t = clientes::TeclaPlaca(t, k);
    return t;
  };
  EXPECT_EQ(digita("abc1234"), "ABC-1234");
  EXPECT_EQ(digita("abc1d23"), "ABC1D23");
  EXPECT_EQ(digita("abc1d234"), "ABC1D23");  // a Mercosul plate takes no eighth character
  EXPECT_EQ(digita("1a2b-c"), "ABC");  // the first three must be letters
  EXPECT_EQ(digita("abc-x1234"), "ABC-1234"); // after the hyphen only digits
  // Both layouts are accepted: three letters, hyphen and four digits, or the Mercosul form with a
  // letter in fifth place. The refused plate has a digit where the third letter belongs.
  EXPECT_TRUE(clientes::PlacaValida("ABC-1234"));
  EXPECT_TRUE(clientes::PlacaValida("ABC1D23"));
  EXPECT_FALSE(clientes::PlacaValida("AB1-2345"));

  // The model's name comes first if there is one. Otherwise, and only when the second argument is
  // true, the note is used: the part between two quotation marks if it has them, or the whole note
  // if it has none. A single mark has no closing partner and gives nothing.
  clientes::Veiculo v;
  v.obs = "modelo \"FUSCA 1600\" azul";
  EXPECT_EQ(clientes::NomeVeiculo(v, true), "FUSCA 1600");
  EXPECT_EQ(clientes::NomeVeiculo(v, false), "");
  v.obs = "BRASILIA";
  EXPECT_EQ(clientes::NomeVeiculo(v, true), "BRASILIA");
  v.obs = "um \" so";
  EXPECT_EQ(clientes::NomeVeiculo(v, true), "");
  v.nomeModelo = "GOL 1.0";
  EXPECT_EQ(clientes::NomeVeiculo(v, true), "GOL 1.0");
}

TEST_F(Registro, ImmediateVehicleOperations) {
  const auto a = cliente("ANA"), b = cliente("BETO");
  veiculo(a, "ABC-1234");
  // These operations write to the vehicle's row at once, without going through GravaCliente. Ativo
  // follows the customers' convention: 'N' when inactive, null when active.
  clientes::AtivaVeiculo(c(), a, "ABC-1234", false);
  EXPECT_EQ(c().query("SELECT Ativo FROM tveic")[0]["Ativo"].asString(), "N");
  clientes::AtivaVeiculo(c(), a, "ABC-1234", true);
  EXPECT_TRUE(c().query("SELECT Ativo FROM tveic")[0]["Ativo"].isNull());

  // The row keeps its owner and only changes its plate, so the old plate no longer belongs to
  // anybody.
  clientes::TrocaPlaca(c(), "ABC-1234", "ABC1C34");
  EXPECT_EQ(clientes::DonoDaPlaca(c(), "ABC1C34"), a);
  EXPECT_FALSE(clientes::DonoDaPlaca(c(), "ABC-1234"));
  // Only the owner changes here; the vehicle leaves Ana's list and is the single one in Beto's.
  clientes::TransfereVeiculo(c(), "ABC1C34", b);
  EXPECT_EQ(clientes::DonoDaPlaca(c(), "ABC1C34"), b);
  EXPECT_EQ(clientes::LeVeiculos(c(), b).size(), 1u);
  EXPECT_EQ(clientes::TextoQtdVeiculos(1), "1 Veiculo cadastrado.");
  EXPECT_EQ(clientes::TextoQtdVeiculos(2), "2 Veiculos cadastrados.");
}

TEST_F(Registro, NearPowersFromDistanceAndAddition) {
  // The near power is the distance power plus the addition: -2,50 and 2,00 give -0,50, +1,25 and
  // 2,00 give +3,25. Results keep the decimal comma and show their sign, except zero, which is
  // "0,00". There is no result when the distance has no sign, is only a sign, or when the addition
  // is empty.
  const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> casos = {
      {"-2,50", "2,00", "-0,50"}, {"+1,25", "2,00", "+3,25"}, {"-2,00", "2,00", "0,00"},
      {"+0,75", "1,00", "+1,75"}, {"-1,00", "1,00", "0,00"},  {"-3,00", "1,50", "-1,50"},
      {"2,00", "1,00", std::nullopt}, {"+", "1,00", std::nullopt}, {"-2,00", "", std::nullopt},
  };
  for (const auto& [longe, adicao, perto] : casos) {
    SCOPED_TRACE(longe + " " + adicao);
    EXPECT_EQ(clientes::GrauPerto(longe, adicao), perto);
  }
  // A sign followed by something that is not a number throws instead of returning an empty result,
  // so callers must expect both.
  EXPECT_THROW(clientes::GrauPerto("+x", "1,00"), std::invalid_argument);

  const auto a = cliente("ANA");
  // Filled by position, so adding or moving a member of Otica shifts these values. The two
  // distance powers come first, and the addition of 2,00 serves both of them.
  clientes::Otica o{"-2,50", "+1,25", "", "", "-0,50", "", "180", "", "2,00", "62"};
  // Writes the near powers into the same object, so it has to run before the save for them to be
  // stored.
  clientes::CalculaPerto(o);
  clientes::GravaOtica(c(), a, o);
  auto lido = clientes::LeOtica(c(), a);
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->gePd, "-0,50");
  EXPECT_EQ(lido->gePe, "+3,25");
  EXPECT_TRUE(c().query("SELECT Gce FROM totica")[0]["Gce"].isNull());
  o.dnp = "64";
  clientes::GravaOtica(c(), a, o);
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n, MAX(Dnp) AS d FROM totica")[0]["d"].asString(), "64");
}

TEST_F(Registro, DeleteTakesPrescriptionAndVehiclesWithItAndQueuesThem) {
  const auto a = cliente("ANA");
  veiculo(a, "ABC-1234");
  // A prescription with every field empty is enough here; the delete has to remove its row as
  // well.
  clientes::GravaOtica(c(), a, {});
  const auto tarefas = clientes::ExcluiCliente(c(), a);
  EXPECT_TRUE(c().query("SELECT 1 FROM tcli").empty());
  EXPECT_TRUE(c().query("SELECT 1 FROM tveic").empty());
  EXPECT_TRUE(c().query("SELECT 1 FROM totica").empty());
  const auto fila = filaNuvem();
  // Two entries for three deleted rows: the customer, then the vehicle. The prescription gets none
  // of its own.
  ASSERT_EQ(fila.size(), 2u);
  EXPECT_EQ(fila[0], "tcli:" + std::to_string(a) + ":E");
  EXPECT_EQ(fila[1].substr(0, 5), "tveic");
  // The names of the tasks to run afterwards, in the same order as the queue: customer first, then
  // vehicle.
  EXPECT_EQ(tarefas, (std::vector<std::string>{"TExcluiGeralCliente", "TExcluiGeralVeiculo"}));
  EXPECT_NE(clientes::TextoClienteReferenciado({"Contratos", "Cheques"}).find("sistema: Contratos, Cheques."),
            std::string::npos);
}

}  // namespace

namespace {

// Uses no fixture, because comparing two list cells needs no database.
TEST(OrdemLista, TextsDatesAndNumbersCompareAsTheirKind) {
  using clientes::ComparaItensLista;
  using clientes::ModoOrdem;
  struct Caso {
    const char *a, *b;
    ModoOrdem modo;
    bool desc;
    int esperado;
  };
  // A negative result puts a before b, and desc turns the order round. The dates show why the kind
  // matters: as text "01/02/2026" sorts before "15/01/2026", but 1 February is later than 15
  // January, so the result is 1. Whole numbers put the larger first even without desc, a cell that
  // does not convert goes after one that does, and two that cannot be read as dates are equal.
  const Caso casos[] = {
      {"ANA", "BETO", ModoOrdem::Texto, false, -1},
      {"ANA", "BETO", ModoOrdem::Texto, true, 1},
      {"10", "9", ModoOrdem::Inteiro, false, -1},      // numbers: the larger first
      {"1.234,56", "999", ModoOrdem::Inteiro, false, 1},  // not a whole number: its leading digits, 1
      {"ABC", "", ModoOrdem::Inteiro, false, 0},        // neither converts
      {"", "5", ModoOrdem::Inteiro, false, 1},
      {"01/02/2026", "15/01/2026", ModoOrdem::Data, false, 1},
      {"15/01/2026", "01/02/2026", ModoOrdem::Data, true, 1},
      {"x", "y", ModoOrdem::Data, false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(ComparaItensLista(c.a, c.b, c.modo, c.desc), c.esperado);
  }
}

}  // namespace

namespace {

// A workstation whose own table list holds the customer registry only, on a shop's
// database that has the sales, the e-mail log and the company: what the customer side
// reads of those tables comes from the database, not from the program's list.
class BancoDaLoja : public Registro {
 protected:
  // Creates the other areas' tables in the database after the fixture's own set-up. Applying them
  // does not add them to the program's table list, and the first assertions of the test below rely
  // on that.
  void SetUp() override {
    Registro::SetUp();
    std::vector<schema::Table> loja = vendas::TabelasVenda();
    for (auto& t : vendas::TabelasOrcamento()) loja.push_back(t);
    for (auto& t : jobs::TabelasMala()) loja.push_back(t);
    for (auto& t : empresa::TabelasEmpresa()) loja.push_back(t);
    schema::apply(c(), loja);
  }
};

TEST_F(BancoDaLoja, WhatTheCustomerSideReadsOfOtherAreasComesFromTheDatabase) {
  // Without this the test would prove nothing: if the list knew these columns, the reads below
  // could succeed without looking at the database.
  ASSERT_FALSE(schema::hasColumn("tvenda", "Placa"));  // not in this workstation's list
  ASSERT_FALSE(schema::hasColumn("tempresa", "Empresa"));
  const auto ana = cliente("ANA");
  veiculo(ana, "ABC1D23", "40");
  // Durabilidade is the distance in km after which the product is due again; with the vehicle's
  // daily average it gives the date checked below.
  const auto oleo = insere("tproduto", "Produto", "OLEO", ", Durabilidade", ", 10000");
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Placa) VALUES ('NC', '000001', :pC, 'ABC1D23')",
              {{"pC", ana}});
  // The item's own date, 1 December 2026, is where the count of days begins.
  c().execute("INSERT INTO titemvenda (Documento, Numero, NumMaterial, Placa, Data) VALUES"
              " ('NC', '000001', :pP, 'ABC1D23', '2026-12-01')",
              {{"pP", oleo}});
  // The quote is tied to the vehicle by its plate alone, with no customer set.
  c().execute("INSERT INTO torc (Numero, Placa) VALUES ('000009', 'ABC1D23')");

  // A plate on a sale is in use, and a plate's change reaches the sales and quotes.
  EXPECT_TRUE(clientes::PlacaReferenciada(c(), "ABC1D23"));
  // 10,000 km at 40 km a day from the sale's date: Sunday 8 August, so the Monday.
  EXPECT_EQ(clientes::RecalculaAgendamentoPlaca(c(), "ABC1D23", "40"), 1);
  // 10,000 / 40 is 250 days, which from 1 December 2026 ends on 8 August 2027, a Sunday; the date
  // is moved on to the 9th.
  EXPECT_EQ(c().query("SELECT Agendamento FROM titemvenda")[0]["Agendamento"].asString(), "2027-08-09");
  // The 9th lies inside the August range, so the condition names Ana by key.
  EXPECT_EQ(clientes::CondicaoManutencao(c(), {2027, 8, 1}, {2027, 8, 31}), "tcli.Controle IN (" + std::to_string(ana) + ")");
  clientes::TrocaPlaca(c(), "ABC1D23", "ABC1D24");
  // Each table holds a single row, so its first row must show the new plate.
  for (const char* t : {"tveic", "tvenda", "titemvenda", "torc"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(c().query(std::string("SELECT Placa FROM ") + t)[0]["Placa"].asString(), "ABC1D24");
  }

  // The search wants the status and the mailing's name together, and answers with the key of the
  // customer.
  c().execute("INSERT INTO tmalaemailenviado (Status, MalaDireta, Cliente) VALUES ('Erro', 'Boas Vindas', :pC)",
              {{"pC", ana}});
  EXPECT_EQ(clientes::ClientesErroBoasVindas(c()), std::vector<std::int64_t>{ana});

  c().execute("INSERT INTO tempresa (Empresa, Cidade, Estado) VALUES ('AUTO PECAS ANA', 'CAMPINAS', 'SP')");
  // Reads the company's row from the database even though this workstation's list has no Empresa
  // column.
  const auto e = clientes::LeEmpresaCabecalho(c());
  EXPECT_EQ(e.empresa, "AUTO PECAS ANA");
  EXPECT_EQ(e.cidade, "CAMPINAS");
}

}  // namespace
