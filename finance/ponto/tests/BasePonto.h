#pragma once
// The fixture of the time-clock tests: a database with the program's whole schema and
// the rows a new installation is seeded with (classifications, timetables, schedules,
// the time-clock settings), copied from a template made once per test server; helpers
// to add employees, users and marks, and a clock the tests set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/db/db.h"
#include "platform/testing/template.h"
#include "platform/ui/messages.h"

class BasePonto : public ::testing::Test {
 protected:
  BasePonto();
  static const testing_support::Template& modelo();

  testing_support::TemplateDatabase tdb;
  db::Connection& c = tdb.conn();
  ui::ScriptedService caixas;
  ui::ScopedService escopo{caixas};

  // An active employee with schedule `escala` (0: none) and, with a user name, an active
  // user whose password `senha` is stored hashed.
  std::int64_t funcionario(const std::string& nome, std::int64_t escala = 1, const std::string& usuario = {},
                           const std::string& senha = {});
  std::int64_t usuarioDe(std::int64_t func);
  std::int64_t marca(std::int64_t func, const std::string& dia, const std::string& hora, const std::string& tipo,
                     const std::string& origem = "Original");
  void config(const std::string& chave, const std::string& valor);
  // The first column of the first row, "<NULL>" or "<nenhum>".
  std::string campo(const std::string& sql, const db::Params& p = {});
  std::int64_t conta(const std::string& sql, const db::Params& p = {});
};
