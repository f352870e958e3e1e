// The carrier registry and its vehicles: the plate typing aid, a new carrier saved with
// its vehicles (however many), an alteration that removes and changes vehicles, a plate
// of another carrier refused by the save, a vehicle write failure that writes nothing and
// reports no success, updates scoped to the carrier, and the delete with its vehicles.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "BaseFornecedor.h"
#include "access/CatalogoFuncoes.h"
#include "registry/suppliers/FTransp.h"
#include "registry/suppliers/VeiculoTransp.h"

namespace {

class Transportadora : public BaseFornecedor {
 protected:
  TF_Transp* abre() {
    auto* t = new TF_Transp(c());
    t->show();
    return t;
  }
  static void veiculo(TF_Transp* t, const char* placa, const char* tara) {
    t->BotaoAdicVeicClick();
    t->EditPlaca->setText(placa);
    t->EditTara->setText(tara);
    t->DBTipoVeiculo->setCurrentIndex(1);
    ASSERT_TRUE(t->BotaoConfVeiculoClick());
  }
  static std::string placa(int i) {
    std::string p = "ABC-10";
    p += static_cast<char>('0' + i / 10);
    p += static_cast<char>('0' + i % 10);
    return p;
  }
};

TEST(Placa, TypingAidTableOfCases) {
  struct Caso {
    const char* teclas;
    const char* texto;
  };
  const Caso casos[] = {
      {"ABC1234", "ABC-1234"},  // old form
      {"abc1d23", "ABC1D23"},   // Mercosul form, in upper case
      {"1ABC", "ABC"},          // a digit first is refused
      {"ABC12X3", "ABC-123"},   // a letter after ABC-12 is refused
      {"ABC1D234", "ABC1D23"},  // a complete Mercosul plate takes no more keys
      {"ABC12345", "ABC-1234"},
  };
  for (const auto& k : casos) {
    std::string t;
    for (const char* p = k.teclas; *p; ++p)
      if (auto n = fornecedores::DigitaPlaca(t, *p)) t = *n;
    EXPECT_EQ(t, k.texto) << k.teclas;
  }
}

TEST_F(Transportadora, NewCarrierIsSavedWithEveryConfirmedVehicle) {
  auto* t = abre();
  t->BotaoInserir->click();
  t->EditNome->setText("TRANSPORTES RAPIDO");
  t->EditCpfCnpj->setText("11.222.333/0001-81");
  // Eleven vehicles: none is dropped.
  for (int i = 0; i < 11; ++i) veiculo(t, placa(i).c_str(), "1500");
  // Opening a vehicle before the carrier is saved is refused.
  t->DBGridVeiculos->selectRow(0);
  t->DBGridVeiculosDblClick();
  EXPECT_EQ(s_.lastText(), "Operação só é permitida quando esta alterando o cadastro.");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  const auto k = c().query("SELECT Controle FROM ttransp")[0]["Controle"].asInt();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tveictransp WHERE Transportadora = " + std::to_string(k)), 11);
  const auto v = c().query("SELECT Tipo, Tara, Ativo FROM tveictransp WHERE Placa = 'ABC-1010'");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0]["Tipo"].asString(), "trTruck");
  EXPECT_EQ(v[0]["Tara"].asInt(), 1500);
  EXPECT_TRUE(v[0]["Ativo"].isNull());
  delete t;
}

TEST_F(Transportadora, AlterationRemovesAndChangesVehicles) {
  const auto k = c().execute("INSERT INTO ttransp (Nome) VALUES ('TRANSPORTES A')").lastInsertId;
  for (const char* p : {"ABC-1234", "DEF-5678"})
    c().execute("INSERT INTO tveictransp (Transportadora, Placa, Tara) VALUES (:pT, :pP, 900)",
                {{"pT", std::int64_t(k)}, {"pP", std::string(p)}});
  auto* t = abre();
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->LabelVeiculos->text(), "2 Veiculos cadastrados.");
  // Newest first: DEF-5678 is row 0. Its tare emptied.
  t->DBGridVeiculos->selectRow(0);
  t->DBGridVeiculosDblClick();
  ASSERT_FALSE(t->EditPlaca->isEnabled());
  EXPECT_EQ(t->EditPlaca->text(), "DEF-5678");
  t->EditTara->clear();
  ASSERT_TRUE(t->BotaoConfVeiculoClick());
  // ABC-1234 removed.
  t->DBGridVeiculos->selectRow(1);
  s_.queueAnswer(ui::Answer::Yes);
  t->RemoveVeiculo();
  EXPECT_EQ(t->Veiculos().size(), 1u);
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  const auto v = c().query("SELECT Placa, Tara FROM tveictransp");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0]["Placa"].asString(), "DEF-5678");
  EXPECT_TRUE(v[0]["Tara"].isNull());
  delete t;
}

TEST_F(Transportadora, PlateOfAnotherCarrierIsRefusedBySaveAndNothingIsWritten) {
  c().execute("INSERT INTO ttransp (Nome) VALUES ('OUTRA TRANSPORTADORA')");
  c().execute("INSERT INTO tveictransp (Transportadora, Placa) VALUES (1, 'ABC-1234')");
  auto* t = abre();
  t->BotaoInserir->click();
  t->EditNome->setText("NOVA TRANSPORTADORA");
  t->BotaoAdicVeicClick();
  t->EditPlaca->setText("ABC-1234");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Já existe uma transportadora cadastrada com esta placa.");
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ttransp"), 1);
  // A plate of six characters stops the save before any carrier check.
  t->EditPlaca->setText("ABC123");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Placa inválida, tente novamente.");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ttransp"), 1);
  delete t;
}

TEST_F(Transportadora, VehicleWriteFailureWritesNothingAndReportsNoSuccess) {
  c().execute("CREATE TRIGGER falha_veiculo BEFORE INSERT ON tveictransp FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disco cheio'");
  auto* t = abre();
  t->BotaoInserir->click();
  t->EditNome->setText("TRANSPORTES B");
  veiculo(t, "XYZ-9876", "100");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_FALSE(s_.shownContaining("com sucesso"));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de salvar veiculo try inseri atualiza item."));
  EXPECT_TRUE(s_.shownContaining("Placa: XYZ-9876"));
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ttransp"), 0);
  // Once the failure is gone the same save goes through.
  c().execute("DROP TRIGGER falha_veiculo");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tveictransp"), 1);
  delete t;
}

TEST_F(Transportadora, VehicleUpdatesStayWithTheirCarrier) {
  c().execute("INSERT INTO tveictransp (Transportadora, Placa, Tara) VALUES (1, 'ABC-1234', 700)");
  fornecedores::Veiculo v;
  v.placa = "ABC-1234";
  v.tara = 5;
  fornecedores::GravaVeiculos(c(), 2, {v}, {"ABC-1234"}, {"ABC-1234"});
  // Carrier 2's pass neither changed nor deleted carrier 1's vehicle.
  const auto r = c().query("SELECT Transportadora, Tara FROM tveictransp ORDER BY Transportadora");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["Transportadora"].asInt(), 1);
  EXPECT_EQ(r[0]["Tara"].asInt(), 700);
}

TEST_F(Transportadora, DeletingACarrierDeletesItsVehiclesOrNothing) {
  c().execute("INSERT INTO ttransp (Nome) VALUES ('TRANSPORTES C')");
  for (const char* p : {"AAA-1111", "BBB-2222", "CCC-3333"})
    c().execute("INSERT INTO tveictransp (Transportadora, Placa) VALUES (1, :pP)", {{"pP", std::string(p)}});
  c().execute("INSERT INTO tveictransp (Transportadora, Placa) VALUES (2, 'DDD-4444')");
  // A failure of the carrier's delete keeps the vehicles too.
  c().execute("CREATE TRIGGER falha_transp BEFORE DELETE ON ttransp FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falhou'");
  auto* t = abre();
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Erro de excessão, não foi possivel excluir o registro em ttransp.");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tveictransp"), 4);
  c().execute("DROP TRIGGER falha_transp");
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ttransp"), 0);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tveictransp"), 1);
  delete t;
}

}  // namespace

namespace {

class TransportadoraAtivo : public Transportadora {};

TEST_F(TransportadoraAtivo, PopupActivatesAndDeactivatesTheSelectedVehicleKeepingPendingOnes) {
  const auto k = static_cast<std::int64_t>(c().execute("INSERT INTO ttransp (Nome) VALUES ('TRANSPORTES A')").lastInsertId);
  const auto outra = static_cast<std::int64_t>(c().execute("INSERT INTO ttransp (Nome) VALUES ('TRANSPORTES B')").lastInsertId);
  c().execute("INSERT INTO tveictransp (Transportadora, Placa) VALUES (:pT, 'ABC-1234')", {{"pT", k}});
  // The same plate under another carrier (an old duplicate) is not this carrier's vehicle.
  c().execute("INSERT INTO tveictransp (Transportadora, Placa) VALUES (:pT, 'ABC-1234')", {{"pT", outra}});
  const auto ativo = [&](std::int64_t transp) {
    const auto r = c().query("SELECT Ativo FROM tveictransp WHERE Transportadora = :pT", {{"pT", transp}});
    return r[0]["Ativo"].isNull() ? std::string("NULL") : r[0]["Ativo"].asString();
  };
  auto* t = abre();
  for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
    if (t->DBGrid1->item(i, 0)->text().toLongLong() == k) t->DBGrid1->selectRow(i);

  // Viewing: refused.
  t->BotaoVisualizar->click();
  t->DBGridVeiculos->selectRow(0);
  s_.clear();
  t->Desativarveiculo1->trigger();
  EXPECT_EQ(s_.lastText(), "Operação só é permitida quando esta alterando o cadastro.");
  t->BotaoCancelar->click();

  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  veiculo(t, "XYZ-9876", "700");  // confirmed, not yet saved
  ASSERT_EQ(t->Veiculos().size(), 2u);
  t->DBGridVeiculos->selectRow(0);  // ABC-1234 (the new one was appended)
  ASSERT_EQ(t->DBGridVeiculos->item(0, 0)->text(), "ABC-1234");

  s_.clear();
  t->Ativarveiculo1->trigger();
  EXPECT_EQ(s_.lastText(), "Veiculo ja esta ativado.");

  s_.queueAnswer(ui::Answer::No);
  t->Desativarveiculo1->trigger();
  EXPECT_EQ(ativo(k), "NULL");  // No: nothing written

  s_.queueAnswer(ui::Answer::Yes);
  t->Desativarveiculo1->trigger();
  EXPECT_EQ(s_.lastText(), "Parabens veiculo desativado com sucesso.");
  EXPECT_EQ(ativo(k), "N");
  EXPECT_EQ(ativo(outra), "NULL");
  // The pending vehicle is still listed and still saved with the carrier.
  ASSERT_EQ(t->Veiculos().size(), 2u);
  EXPECT_EQ(t->Veiculos()[0].ativo, "N");
  EXPECT_EQ(t->DBGridVeiculos->item(0, 0)->background().color(), t->palette().color(QPalette::Button));

  t->DBGridVeiculos->selectRow(0);
  s_.clear();
  t->Desativarveiculo1->trigger();
  EXPECT_EQ(s_.lastText(), "Veiculo ja esta desativado.");
  s_.queueAnswer(ui::Answer::Yes);
  t->Ativarveiculo1->trigger();
  EXPECT_EQ(s_.lastText(), "Parabens veiculo ativado com sucesso.");
  EXPECT_EQ(ativo(k), "NULL");

  // The pending vehicle is not in the database yet: nothing to change there.
  t->DBGridVeiculos->selectRow(1);
  s_.queueAnswer(ui::Answer::Yes);
  t->Desativarveiculo1->trigger();
  EXPECT_EQ(s_.lastText(), "Este registro não foi encontrado no banco de dados.");

  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tveictransp WHERE Transportadora = " + std::to_string(k)), 2);
  delete t;
}

TEST_F(TransportadoraAtivo, PopupNeedsItsRight) {
  const auto k = static_cast<std::int64_t>(c().execute("INSERT INTO ttransp (Nome) VALUES ('TRANSPORTES A')").lastInsertId);
  c().execute("INSERT INTO tveictransp (Transportadora, Placa, Ativo) VALUES (:pT, 'ABC-1234', 'N')", {{"pT", k}});
  // A counter role with every function of the screen but activation.
  c().execute("INSERT INTO tpapel (Controle, Nome) VALUES (2, 'BALCAO')");
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, IF(Nome = 'Menu Ativar "
              "Veiculo', 'N', 'S') FROM tfuncao WHERE Formulario = 'TF_Transp'");
  PapelLogado = 2;
  auto* t = abre();
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  t->DBGridVeiculos->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->Ativarveiculo1->trigger();
  EXPECT_EQ(c().query("SELECT Ativo FROM tveictransp")[0]["Ativo"].asString(), "N");
  EXPECT_FALSE(s_.shownContaining("com sucesso"));
  delete t;
}

}  // namespace
