#include "registry/import/ImportaClientes.h"

#include "lib/FilaExportacao.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/db/db.h"
#include "registry/import/Valores.h"
#include "platform/ui/messages.h"

namespace importacao {


ResultadoImportacao ImportaClientesNetPlus(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "CLI_NOME", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    if (nome.empty()) return;
    if (!c.query("SELECT Controle FROM tcli WHERE Nome = :pNome LIMIT 1", {{"pNome", nome}}).empty()) return;
    const std::string doc = lib::RemoveMascara(t.texto(reg, "CLI_CGC"));
    const std::string cep = lib::RemoveMascara(t.texto(reg, "CLI_CEP")).substr(0, 8);
    const std::string obs = "Tel 1: " + t.texto(reg, "CLI_TEL1") + " | Tel 2:" + t.texto(reg, "CLI_TEL2") +
                            " | Tel 3: " + t.texto(reg, "CLI_TEL3") + " | Int: " + t.texto(reg, "CLI_INTE");
    if (GravaLinha(c, "inserir cadastro de cliente", [&] {
      const auto res = c.execute(
          "INSERT INTO tcli (DataCadastro, CpfCnpj, RgInscEst, Nome, DataNascimento, Cep, Endereco, Bairro, Cidade, "
          "Estado, Obs, Pessoa) VALUES (:pCad, :pDoc, :pIE, :pNome, :pNasc, :pCep, :pEnd, :pBairro, :pCidade, "
          ":pEstado, :pObs, :pPessoa)",
          {{"pCad", DataOuNula(t.data(reg, "CLI_CAD"))},
           {"pDoc", TextoOuNulo(doc)},
           {"pIE", TextoOuNulo(lib::RemoveMascara(t.texto(reg, "CLI_IE")))},
           {"pNome", nome},
           {"pNasc", DataOuNula(t.data(reg, "CLI_ANIV"))},
           {"pCep", TextoOuNulo(cep)},
           {"pEnd", TextoOuNulo(t.texto(reg, "CLI_END"))},
           {"pBairro", TextoOuNulo(t.texto(reg, "CLI_BAIR"))},
           {"pCidade", TextoOuNulo(t.texto(reg, "CLI_CID"))},
           {"pEstado", TextoOuNulo(t.texto(reg, "CLI_EST"))},
           {"pObs", obs},
           {"pPessoa", PessoaDe(doc)}});
      Enfileira(c, "tcli", static_cast<std::int64_t>(res.lastInsertId), r.tarefas);
        }))
      ++r.importados;
  });
  return r;
}

ResultadoImportacao ImportaClientesFaqSystem(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "NOM", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    if (nome.empty()) return;
    const std::int64_t codigo = rtl::StrToInt64Def(t.texto(reg, "COD"), 0);
    if (codigo <= 0) return;
    if (!c.query("SELECT Controle FROM tcli WHERE Controle = :pC", {{"pC", codigo}}).empty()) return;
    const auto primeiro = [&](const char* a, const char* b) {
      const std::string x = lib::RemoveMascara(t.texto(reg, a));
      return x.empty() ? lib::RemoveMascara(t.texto(reg, b)) : x;
    };
    const std::string doc = primeiro("CGC", "CPF"), ie = primeiro("IE", "RG");
    std::string obs, email, email2;
    for (const auto& [campo, destino] : {std::pair<const char*, std::string*>{"EMAIL", &email}, {"MSN", &email2}}) {
      const std::string v = t.texto(reg, campo);
      if (v.empty()) continue;
      if (lib::ValidaEmail(v))
        *destino = v;
      else
        obs += std::string(" ") + campo + ": " + v;
    }
    std::string fone[2], celular[2];
    const auto classifica = [&](const std::string& v, int i) {
      const std::string d = lib::ExtraiNumeros(v);
      if (d.size() == 10) fone[i] = d;
      if (d.size() == 11) celular[i] = d;
    };
    classifica(t.texto(reg, "TEL1"), 0);
    classifica(t.texto(reg, "TEL2"), 1);
    const std::string cel = t.texto(reg, "CEL"), celDigitos = lib::ExtraiNumeros(cel);
    std::string* livres10[] = {&fone[0], &fone[1]};
    std::string* livres11[] = {&celular[0], &celular[1]};
    if (celDigitos.size() == 10 || celDigitos.size() == 11) {
      bool posto = false;
      for (std::string* d : celDigitos.size() == 10 ? livres10 : livres11)
        if (!posto && d->empty()) {
          *d = celDigitos;
          posto = true;
        }
      if (!posto) obs += " CEL: " + cel;
    }
    if (GravaLinha(c, "inserir cadastro de cliente", [&] {
          c.execute("INSERT INTO tcli (Controle, DataCadastro, CpfCnpj, RgInscEst, Nome, NomeFantasia, DataNascimento, "
                    "Cep, Endereco, Complemento, Bairro, Cidade, Estado, Email, Email2, Telefone, Celular, Telefone2, "
                    "Celular2, Obs, Pessoa) VALUES (:pC, :pCad, :pDoc, :pIE, :pNome, :pFant, :pNasc, :pCep, :pEnd, "
                    ":pCpl, :pBairro, :pCidade, :pEstado, :pEmail, :pEmail2, :pTel, :pCel, :pTel2, :pCel2, :pObs, "
                    ":pPessoa)",
                    {{"pC", codigo},
                     {"pCad", DataOuNula(t.data(reg, "DATA"))},
                     {"pDoc", TextoOuNulo(doc)},
                     {"pIE", TextoOuNulo(ie)},
                     {"pNome", nome},
                     {"pFant", TextoOuNulo(t.texto(reg, "EST"))},
                     {"pNasc", DataOuNula(t.data(reg, "DATANASC"))},
                     {"pCep", TextoOuNulo(lib::RemoveMascara(t.texto(reg, "CEP")).substr(0, 8))},
                     {"pEnd", TextoOuNulo(t.texto(reg, "RUA"))},
                     {"pCpl", TextoOuNulo(t.texto(reg, "CPL"))},
                     {"pBairro", TextoOuNulo(t.texto(reg, "BAI"))},
                     {"pCidade", TextoOuNulo(t.texto(reg, "CID"))},
                     {"pEstado", TextoOuNulo(t.texto(reg, "UF"))},
                     {"pEmail", TextoOuNulo(email)},
                     {"pEmail2", TextoOuNulo(email2)},
                     {"pTel", TextoOuNulo(fone[0])},
                     {"pCel", TextoOuNulo(celular[0])},
                     {"pTel2", TextoOuNulo(fone[1])},
                     {"pCel2", TextoOuNulo(celular[1])},
                     {"pObs", obs},
                     {"pPessoa", PessoaDe(doc)}});
          Enfileira(c, "tcli", codigo, r.tarefas);
        }))
      ++r.importados;
  });
  return r;
}

ResultadoPlacas ImportaPlacasFaqSystem(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoPlacas r;
  PercorreTabela(c, t, "PLACA", progresso, [&](const std::vector<std::string>& reg, const std::string& bruta) {
    if (rtl::Utf8Length(bruta) != 7) return;
    const std::string placa = bruta.substr(0, 3) + "-" + bruta.substr(3, 4);
    if (!c.query("SELECT Controle FROM tveic WHERE Placa = :pP LIMIT 1", {{"pP", placa}}).empty()) return;
    const std::int64_t cliente = rtl::StrToInt64Def(t.texto(reg, "CODCLI"), 0);
    if (cliente <= 0 || c.query("SELECT Controle FROM tcli WHERE Controle = :pC", {{"pC", cliente}}).empty()) {
      r.semCliente.push_back(placa);
      return;
    }
    const std::string obs = "Mar: " + t.texto(reg, "MARCA") + " Mod: " + t.texto(reg, "MODELO") + " Ren: " +
                            t.texto(reg, "RENAVAN") + " Cha: " + t.texto(reg, "CHASSI") + " Cor: " +
                            t.texto(reg, "COR") + " Fab: " + t.texto(reg, "ANOFAB") + " Mod: " +
                            t.texto(reg, "ANOMOD") + " Eixo: " + t.texto(reg, "EIXO");
    if (GravaLinha(c, "inserir cadastro de placa", [&] {
          const auto res = c.execute("INSERT INTO tveic (Cliente, Placa, Obs) VALUES (:pC, :pP, :pO)",
                                     {{"pC", cliente}, {"pP", placa}, {"pO", obs}});
          Enfileira(c, "tveic", static_cast<std::int64_t>(res.lastInsertId), r.tarefas);
        }))
      ++r.importados;
  });
  return r;
}

}  // namespace importacao
