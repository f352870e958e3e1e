#pragma once
// A database with the program's whole declared schema, and helpers for the rows a quote
// or a sale reads: products, customers, vehicles, settings.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/db.h"
#include "platform/testing/template.h"
#include "platform/ui/messages.h"
#include "sales/GravaDocumento.h"

class BaseDocumento : public ::testing::Test {
 protected:
  void SetUp() override;
  db::Connection& c() { return db_.conn(); }

  // A product; `extra` names more columns ", Grupo, Medida" and `valores` their values.
  std::int64_t produto(const std::string& nome, const char* custo, const char* venda, const char* qtd,
                       const std::string& tipoItem = "00 - MERCADORIA", const std::string& extra = "",
                       const std::string& valores = "");
  std::int64_t cliente(const std::string& nome, const std::string& cep = "");
  std::int64_t veiculo(std::int64_t cliente, const std::string& placa, const std::string& kmMediaDia);
  void setConfig(const std::string& chave, const std::string& valor);
  std::string qtd(std::int64_t produto);  // the stock as the column holds it
  std::string campo(const std::string& sql, const db::Params& p = {});

  // A quote of `cliente` dated `data` with the items (code, unit price, quantity, discount).
  struct Linha {
    std::int64_t codigo;
    const char *preco, *qtd, *desconto;
  };
  vendas::Orcamento orcamento(std::int64_t cliente, const rtl::Date& data, std::initializer_list<Linha> linhas);

  // The program's whole declared schema and the salesman every document names.
  static testing_support::Template modelo();

  testing_support::TemplateDatabase db_{modelo()};
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
  const rtl::DateTime agora_{{2026, 3, 2}, {10, 30, 0}};  // a Monday
};
